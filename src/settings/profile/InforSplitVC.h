#pragma once

#include "app/shell/BaseVC.h"
#include "settings/profile/InforView.h"

#include <QPointer>

class AlimentTextF;
class AvatarButton;
class QLabel;
class ReadRetry;
class TextLabel;

// The personal page of the profile tab: the avatar (a button that opens the
// avatar editor) with the name under it, the details panel and the version.
// The avatar is asked for once and again on every "updateUserIconFinish"; a
// failed ask is told and asked again while the page shows.
class InforSplitVC : public BaseVC
{
    Q_OBJECT
public:
    explicit InforSplitVC(QWidget *parent = nullptr);

    InforView *inforV() const { return m_inforV; }
    AvatarButton *iconV();
    TextLabel *nameL();
    QWidget *hugeIconView();
    QWidget *inforViewBack();
    AlimentTextF *versionLabel() const { return m_versionLabel; }

    // The avatar button's action: opens a fresh avatar editor.
    void refreshIconImage();
    void receiveUpdateUserIcon(const QVariant &object);

    static QPixmap defaultAvatar();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setupUI();
    void loadHeadImage();
    void loadIcon(const QString &address);
    void placeParts();

    QPointer<InforView> m_inforV;
    AvatarButton *m_iconV = nullptr;
    TextLabel *m_nameL = nullptr;
    QWidget *m_hugeIconView = nullptr;
    QWidget *m_inforViewBack = nullptr;
    QLabel *m_background = nullptr;
    AlimentTextF *m_versionLabel = nullptr;
    ReadRetry *m_headRetry = nullptr;
};

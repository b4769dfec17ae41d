#pragma once

#include "app/controls/TextLabel.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <memory>

class ClientMemberStatus;
class QHBoxLayout;

// An image button with a selected and a normal picture.
class RosterNormalBtn : public QPushButton
{
    Q_OBJECT
public:
    explicit RosterNormalBtn(QWidget *parent = nullptr);
    QString normalImage;
    QString selectImage;
    bool btnSelected() const { return m_selected; }
    // Shows selectImage or normalImage; without selectImage the picture stays.
    void setBtnSelected(bool selected);
    QString imageName() const { return m_image; }
    void setImageName(const QString &name);

private:
    bool m_selected = false;
    QString m_image;
};

// An icon followed by a count.
class RightTitleButton : public QPushButton
{
    Q_OBJECT
public:
    RightTitleButton(const QString &title, const QString &selectImageName,
        const QString &normalImageName, const QRect &frame, int fontSize, const QColor &titleColor,
        QWidget *parent = nullptr);
    AlimentTextF *rightLabel;
    QLabel *leftImgV;
    QString normalImage;
    QString selectImage;
    QString leftImageName() const { return m_image; }
    void showImage(const QString &name);

private:
    QString m_image;
};

// Where a row's buttons report: the roster's adapter.
class RosterCellDelegate
{
public:
    virtual ~RosterCellDelegate() = default;
    virtual void rosterButtonClicked(
        QAbstractButton *button, const std::shared_ptr<ClientMemberStatus> &member)
        = 0;
};

// One student of the roster: name, stage, drawing right, microphone, cups,
// hands-up and presence. Filled again from its record on every reload.
//
// Main thread.
class RosterTableCellView : public QWidget
{
    Q_OBJECT
public:
    explicit RosterTableCellView(QWidget *parent = nullptr);

    RosterCellDelegate *delegate = nullptr;
    QWidget *lineLabel;
    QHBoxLayout *stackV;
    AlimentTextF *nameLabel;
    RosterNormalBtn *stageButton;
    RosterNormalBtn *actionButton;
    RosterNormalBtn *muteButton;
    RightTitleButton *cupButton;
    RightTitleButton *handsupButton;
    AlimentTextF *stateLabel;
    std::shared_ptr<ClientMemberStatus> viewModel;

    void configure();
    void updateMuteImage();
    // The microphone picture of a member (none: no record).
    static QString muteImageName(const ClientMemberStatus *member);
    void rosterButtonAction(QAbstractButton *sender);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The student the row showed when a button went down: the click is for
    // them, whatever the row shows by its release.
    std::shared_ptr<ClientMemberStatus> m_pressedModel;
};

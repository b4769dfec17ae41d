#pragma once

#include "app/controls/TextLabel.h"
#include "panels/PanelRowList.h"

#include <QLabel>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>

class ClientMemberStatus;
class PanelRowList;

// One name of the hands-up list.
class HandsupCellView : public MemberNameCell
{
    Q_OBJECT
public:
    explicit HandsupCellView(QWidget *parent = nullptr);
};

// The hands-up list's rows, 30 points each.
class HandsupAdapter : public PanelRowAdapter<HandsupCellView>
{
    Q_OBJECT
public:
    explicit HandsupAdapter(PanelRowList *tableView);
    void reloadData();
};

// The hand in the classroom's corner: it blinks while hands are up and the
// teacher is not looking; with the pointer on it, the names of those who
// raised a hand since the last look show above it. Leaving hides the list
// and starts a fresh one a moment later.
//
// Main thread.
class HugeHandsUpView : public QLabel
{
    Q_OBJECT
public:
    explicit HugeHandsUpView(const QRect &frame, QWidget *parent = nullptr);

    QTimer *timer = nullptr;
    bool secondImg = false;
    bool exitFromMouse = true;
    QList<std::shared_ptr<ClientMemberStatus>> handupMembArr;
    HandsupAdapter *adapter = nullptr;
    PanelRowList *tableView = nullptr; // in the classroom view, above the icon
    int tableHeight = 0;
    AlimentTextF *membCountLabel = nullptr;

    void setUpSubviews();
    void updateHandsUp(bool lowered, const std::shared_ptr<ClientMemberStatus> &member);
    void changeImage();
    void startBlinkTimer();
    void clearUIByExit();
    QString imageName() const { return m_image; }
    // The list above the icon: centred on it, its bottom 4 above the top.
    void placeList();

    void mouseEntered();
    void mouseExited();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void showImage(const QString &name);
    void setListHeight(int height);
    QString m_image;
};

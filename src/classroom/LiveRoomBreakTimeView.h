#pragma once

#include "classroom/ClassBreakCard.h"

#include <QPointer>
#include <functional>

class AlimentTextF;
class QLabel;
class QPushButton;
class QTimer;

// The break reminder in the middle of the classroom: confirm sends the
// teacher's request (the caller decides), cancel only hides. Whether the
// break is forced is fixed when the card is made. Clicks and drags stop here.
//
// Main thread.
class LiveRoomBreakTimeView : public ClassBreakCard
{
    Q_OBJECT
public:
    LiveRoomBreakTimeView(const QRect &frame, bool isForced, QWidget *parent = nullptr);

    std::function<void()> sureClickCloure;

    // A card that comes up lets the clicks of its first moment through to
    // what lies under it: they were meant for that.
    void show();
    // Either button: confirm runs sureClickCloure; both hide the card.
    void sureOrCancelAction(QPushButton *sender);

    QWidget *headBgView() const { return m_headBgView; }
    AlimentTextF *headTipsLabel() const { return m_headTipsLabel; }
    QLabel *centerImageView() const { return m_centerImageView; }
    AlimentTextF *centerTipsLabel() const { return m_centerTipsLabel; }
    AlimentTextF *belowCenterTipsLabel() const { return m_belowCenterTipsLabel; }
    QPushButton *sureButton() const { return m_sureButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    // The sure button's centre, from the card's centre (61, or 0 when forced).
    int sureBtnCenterXLayout() const { return m_sureCenterOffset; }

protected:
    void layoutSubviews() override;

private:
    int m_sureCenterOffset = 61;
    QTimer *m_settling;
    QWidget *m_headBgView;
    AlimentTextF *m_headTipsLabel;
    QLabel *m_centerImageView;
    AlimentTextF *m_centerTipsLabel;
    AlimentTextF *m_belowCenterTipsLabel;
    QPushButton *m_sureButton;
    QPushButton *m_cancelButton;
};

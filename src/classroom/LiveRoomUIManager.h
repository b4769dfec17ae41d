#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>

class LiveRoomBreakTimeView;
class LiveRoomRestingView;
class QPushButton;
class QWidget;

// What the classroom's break controls ask of the classroom, their owner:
// once it is gone the controls do nothing.
class LiveRoomUIManagerDelegate
{
public:
    virtual ~LiveRoomUIManagerDelegate() = default;
};

// The classroom's break controls: the "休息一下" button in the top right
// corner, the reminder card in the middle and the countdown under the
// button. One per classroom, built on first use.
//
// Main thread.
class LiveRoomUIManager : public QObject
{
    Q_OBJECT
public:
    // Said when the teacher confirms a break while the server's are forced:
    // with no forced break running, why nothing starts;
    static inline const QString kForcedBreakTip
        = QStringLiteral("本节课的课间休息由系统强制安排，无法手动开始");
    // while the server's forced break counts down, that it is under way.
    static inline const QString kForcedBreakRunningTip
        = QStringLiteral("学生已同步收到该课间休息提醒");

    // The delegate owns the manager: the cards' closures hold the manager
    // weakly, so nothing reaches a classroom that is gone.
    LiveRoomUIManager(QWidget *view, LiveRoomUIManagerDelegate *delegate);

    QWidget *view() const { return m_view; }
    LiveRoomUIManagerDelegate *delegate() const { return m_delegate; }

    // Built on first use, with the break's forced state of that moment.
    LiveRoomRestingView *restingView();
    LiveRoomBreakTimeView *timeBreakTipView();
    QWidget *timeBreakBtnBg();
    QPushButton *timeBreakButton();

    // Adds the controls to the view, lays them out and wires the cards.
    void setUpSubviews();
    // The break button: opens the reminder unless a break runs.
    void timeBreakNow();
    // Leaving: the countdown stops.
    void stopCountdown();
    // While the classroom window is a strip beside a screen share, the two
    // cards float as windows of their own over window's screen (window set),
    // or lie on the classroom's view again (nullptr). Shown cards stay shown.
    // Floating, the countdown stays clear of keepClear() (screen coordinates):
    // the share frame's head, whose close button she must be able to hit.
    void setFloatingOver(QWidget *window, std::function<QRect()> keepClear = {});
    // Lays the controls out again, after what they keep clear of moved.
    void layoutControls();
    bool isFloating() const { return m_floatOwner != nullptr; }
    // The break's countdown, placed for the board as it is now.
    void showCountdown(qint64 ms);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int countdownTop();

    // Until the controls are set up they live here, never shown (a
    // temporary classroom never shows them).
    QWidget *home() const;

    QPointer<QWidget> m_view;
    LiveRoomUIManagerDelegate *m_delegate;
    std::unique_ptr<QWidget> m_holder;
    QPointer<LiveRoomRestingView> m_restingView;
    QPointer<LiveRoomBreakTimeView> m_timeBreakTipView;
    QPointer<QWidget> m_timeBreakBtnBg;
    QPointer<QPushButton> m_timeBreakButton;
    QPointer<QWidget> m_floatOwner;
    std::function<QRect()> m_keepClear;
    bool m_setUp = false;

public:
    ~LiveRoomUIManager() override;
    bool isSetUp() const { return m_setUp; }
};

#pragma once

#include "classroom/ClassroomNeighbours.h"

#include <QPointer>

class LiveRoomVC;
class TimerNetVC;

// The classroom's countdown-timer window: one per classroom, registered in
// the document registry as "timerWeb", made on first use while the board
// has its area and kept (hidden when closed) until the classroom goes.
//
// Main thread.
class ClassroomCountdownTimer : public ClassroomTimer
{
public:
    explicit ClassroomCountdownTimer(LiveRoomVC &room);
    ~ClassroomCountdownTimer() override;

    void openCountdownTimer() override;
    void receiveTimer(const ProtoMsg::CDTimerControls &control) override;
    void setTimerId(const QString &id) override;

    // The window under "timerWeb", if any.
    static TimerNetVC *timerWindow();

private:
    QPointer<LiveRoomVC> m_room;
    QPointer<TimerNetVC> m_made;
};

namespace CountdownTimer {
// Registers the classroom's timer window and its part in window control.
void install();
} // namespace CountdownTimer

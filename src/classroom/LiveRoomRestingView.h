#pragma once

#include "classroom/ClassBreakCard.h"

#include <QTimer>
#include <functional>

class AlimentTextF;
class QLabel;
class QPushButton;

// The break's countdown under the break button: "休息中剩余时间" and the
// seconds left, counted down once a second until it hides itself. The end
// button is for an unforced break only. Clicks and drags stop here.
//
// Main thread.
class LiveRoomRestingView : public ClassBreakCard
{
    Q_OBJECT
public:
    LiveRoomRestingView(const QRect &frame, bool isForced, QWidget *parent = nullptr);

    qint64 number = 0; // seconds still to show
    std::function<void()> endRestClickCloure;

    // Starts (or restarts) the countdown of `ms` milliseconds. The label is
    // first written by the tick one second later.
    void show(qint64 ms);
    // One tick: shows `number`, or at 0 stops, shows "0" and hides.
    void startCount();
    void endBreakNow();
    // Stops the countdown and hides the card showing "0".
    void stop();

    QTimer &timer() { return m_timer; }
    QLabel *topImageView() const { return m_topImageView; }
    QWidget *middleBgView() const { return m_middleBgView; }
    AlimentTextF *tipsLabel() const { return m_tipsLabel; }
    AlimentTextF *remainTimeLabel() const { return m_remainTimeLabel; }
    QPushButton *endRestButton() const { return m_endRestButton; }

protected:
    void layoutSubviews() override;

private:
    QTimer m_timer;
    QLabel *m_topImageView;
    QWidget *m_middleBgView;
    AlimentTextF *m_tipsLabel;
    AlimentTextF *m_remainTimeLabel;
    QPushButton *m_endRestButton;
};

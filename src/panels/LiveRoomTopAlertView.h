#pragma once

#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>

// The dark strip near the top of the classroom that shows short notices: a
// bullet and the text, sized to the text, centred, hidden after a few
// seconds (longer for longer texts). The headphone advice stays until the
// classroom hides the strip. One hide timer: each notice restarts it.
//
// Main thread.
class LiveRoomTopAlertView : public QWidget
{
    Q_OBJECT
public:
    // Adds itself to the superview, visible with a zero frame.
    LiveRoomTopAlertView(const QRect &frame, QWidget *superview);

    void showTips(const QString &text, const QColor &color, int fontSize, double duration);

    QLabel *topTips() const { return m_topTips; }
    bool hideTimerActive() const { return m_hideTimer.isActive(); }
    int hideTimerInterval() const { return m_hideTimer.interval(); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QLabel *m_topTips;
    QPointer<QWidget> m_mySuperV;
    QTimer m_hideTimer;
};

#pragma once

#include <QString>

// The countdown-timer window's owner (the classroom): told when the page
// starts a countdown (kind 1, the page's setting as webDuration), when the
// teacher dropped the window (kind 2, x and y in percent of the board's
// width) and when the teacher closed it (kind 3). Kinds 2 and 3 carry the
// fixed text "0,5,0,0", which is not sent.
class TimeNetVCDelegate
{
public:
    virtual ~TimeNetVCDelegate() = default;
    virtual void sendCountdownTimerControl(const QString &webDuration, int kind, double x, double y)
        = 0;
};

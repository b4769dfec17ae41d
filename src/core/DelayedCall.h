#pragma once

#include <QObject>
#include <QString>
#include <functional>

// "Perform this action on that target after a delay", cancellable by target
// and action name, as the classroom's hide-after and retry timers need.
// Calls are owned by their target: when the target is destroyed its pending
// calls are destroyed with it and never fire. Several calls with the same
// action may be pending at once; cancel() removes all of them.
//
// Main thread (the target's thread).
class DelayedCall
{
public:
    static void perform(
        QObject *target, const QString &action, int delayMs, std::function<void()> fn);
    // perform() after cancel(): the action is pending once, from now.
    static void restart(
        QObject *target, const QString &action, int delayMs, std::function<void()> fn);
    static void cancel(QObject *target, const QString &action);
    static void cancelAll(QObject *target);
    static int pendingCount(QObject *target, const QString &action);

private:
    DelayedCall() = delete;
};

/*
 * Runs delayed actions as single-shot timers that are children of their target, so the target's
 * child list is the only record of what is pending. perform() tags each timer with its action
 * name, and cancelling and counting find timers by that tag.
 */
#include "core/DelayedCall.h"

#include <QTimer>

namespace {
const char *kActionProperty = "taliroDelayedAction";

QList<QTimer *> timersOf(QObject *target)
{
    // The result is a separate list, so callers may delete the timers while walking it.
    QList<QTimer *> result;
    for (QTimer *t : target->findChildren<QTimer *>(Qt::FindDirectChildrenOnly)) {
        // Timers the target owns for other purposes lack the tag and are left alone.
        if (t->property(kActionProperty).isValid())
            result.append(t);
    }
    return result;
}
} // namespace

void DelayedCall::perform(
    QObject *target, const QString &action, int delayMs, std::function<void()> fn)
{
    if (!target || !fn)
        return;
    auto *timer = new QTimer(target);
    timer->setSingleShot(true);
    timer->setProperty(kActionProperty, action);
    QObject::connect(timer, &QTimer::timeout, target, [timer, fn = std::move(fn)] {
        // Detach first: fn may cancel or re-schedule calls on the same target.
        timer->setProperty(kActionProperty, QVariant());
        // Deletion waits for the event loop because fn is stored in this timer's connection and
        // must outlive its own call.
        timer->deleteLater();
        fn();
    });
    // A negative delay counts as 0.
    timer->start(qMax(0, delayMs));
}

void DelayedCall::cancel(QObject *target, const QString &action)
{
    if (!target)
        return;
    for (QTimer *t : timersOf(target)) {
        if (t->property(kActionProperty).toString() == action)
            delete t;
    }
}

void DelayedCall::restart(
    QObject *target, const QString &action, int delayMs, std::function<void()> fn)
{
    cancel(target, action);
    perform(target, action, delayMs, std::move(fn));
}

void DelayedCall::cancelAll(QObject *target)
{
    if (!target)
        return;
    for (QTimer *t : timersOf(target))
        delete t;
}

int DelayedCall::pendingCount(QObject *target, const QString &action)
{
    if (!target)
        return 0;
    int n = 0;
    for (QTimer *t : timersOf(target)) {
        if (t->property(kActionProperty).toString() == action)
            ++n;
    }
    return n;
}

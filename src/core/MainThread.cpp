#include "core/MainThread.h"

#include <QCoreApplication>
#include <QThread>

void runOnMainThread(std::function<void()> fn)
{
    runOnMainThread(QCoreApplication::instance(), std::move(fn));
}

void runOnMainThread(QObject *context, std::function<void()> fn)
{
    if (!context || !fn)
        return;
    // The queued call is posted to the context object, so Qt discards it
    // together with the object's other pending events if the object dies.
    QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
}

bool isMainThread()
{
    auto *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

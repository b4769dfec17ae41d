#include "core/HeapRelease.h"

#include "core/DelayedCall.h"

#include <QCoreApplication>
#include <QThreadPool>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void HeapRelease::afterClosing()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    // Trimming a heap that just held a classroom takes a while: off the
    // window's thread.
    DelayedCall::restart(app, QStringLiteral("heapRelease"), kSettleMs,
        [] { QThreadPool::globalInstance()->start(&HeapRelease::releaseNow); });
}

void HeapRelease::releaseNow()
{
#if defined(__GLIBC__)
    // Every arena, and the free pages inside them, not only the heap's top.
    malloc_trim(0);
#endif
}

/*
 * Holds one frame under a mutex and uses m_pending to merge notifications: pushFrame and clear
 * call back only when the flag turns from false to true, and takeFrame resets it.
 */
#include "platform/rtc/RtcVideoSink.h"

#include <QMutexLocker>

void RtcVideoSink::setFrameReady(std::function<void()> fn)
{
    QMutexLocker lock(&m_mutex);
    m_frameReady = std::move(fn);
}

void RtcVideoSink::pushFrame(const QImage &frame)
{
    // Told under the lock, so a view that clears its callback in its
    // destructor is never called after it.
    QMutexLocker lock(&m_mutex);
    m_frame = frame;
    ++m_count;
    // The callback runs with the non-recursive mutex held, so calling takeFrame directly from it
    // would deadlock.
    if (!m_pending.exchange(true) && m_frameReady)
        m_frameReady();
}

QImage RtcVideoSink::takeFrame()
{
    QMutexLocker lock(&m_mutex);
    m_pending = false;
    return m_frame;
}

QImage RtcVideoSink::latestFrame() const
{
    QMutexLocker lock(&m_mutex);
    return m_frame;
}

void RtcVideoSink::clear()
{
    QMutexLocker lock(&m_mutex);
    m_frame = QImage();
    if (!m_pending.exchange(true) && m_frameReady)
        m_frameReady();
}

void RtcVideoSink::setWantedSize(const QSize &size)
{
    QMutexLocker lock(&m_mutex);
    m_wanted = size;
}

QSize RtcVideoSink::wantedSize() const
{
    QMutexLocker lock(&m_mutex);
    return m_wanted;
}

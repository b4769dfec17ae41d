#include "settings/camera/CameraFrameSource.h"

#include <QMetaObject>
#include <QMutexLocker>

CameraFrameSource::CameraFrameSource(QObject *parent)
    : QObject(parent)
{
}

CameraFrameSource::~CameraFrameSource() = default;

void CameraFrameSource::start()
{
    if (m_state != State::stopped)
        return;
    m_state = State::starting;
    m_accepting = true;
    openDevice(++m_ticket);
}

void CameraFrameSource::stop()
{
    if (m_state == State::stopped)
        return;
    m_accepting = false;
    // A pending open answers with an old ticket and is closed again.
    ++m_ticket;
    m_state = State::stopped;
    closeDevice();
    QMutexLocker lock(&m_lock);
    m_preview = QImage();
}

void CameraFrameSource::deviceOpened(quint64 ticket)
{
    if (ticket != m_ticket || m_state != State::starting) {
        // Stopped meanwhile: the device that just opened must not stay on.
        // (Started again since: the newer start answers for itself.)
        if (m_state == State::stopped)
            closeDevice();
        return;
    }
    m_state = State::running;
    emit started();
}

QImage CameraFrameSource::previewFrame() const
{
    QMutexLocker lock(&m_lock);
    return m_preview;
}

QImage CameraFrameSource::stillFrame() const
{
    QMutexLocker lock(&m_lock);
    return m_still;
}

void CameraFrameSource::deliverFrame(const QImage &frame)
{
    if (!m_accepting || frame.isNull())
        return;
    {
        QMutexLocker lock(&m_lock);
        if (!m_accepting)
            return;
        m_preview = frame;
        if (!m_sinceStill.isValid() || m_sinceStill.elapsed() >= kStillIntervalMs) {
            m_still = frame;
            m_sinceStill.start();
        }
    }
    // One queued repaint at a time, however fast the frames come.
    if (!m_repaintQueued.exchange(true))
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_repaintQueued = false;
                if (m_state == State::running)
                    emit previewChanged();
            },
            Qt::QueuedConnection);
}

#include "settings/camera/DeviceCameraFrameSource.h"

#include "platform/rtc/RtcLocalCamera.h"

#include <QPointer>

DeviceCameraFrameSource::DeviceCameraFrameSource(QObject *parent)
    : CameraFrameSource(parent)
{
}

DeviceCameraFrameSource::~DeviceCameraFrameSource()
{
    closeDevice();
}

void DeviceCameraFrameSource::openDevice(quint64 ticket)
{
    closeDevice();
    auto sink = std::make_shared<RtcVideoSink>();
    // Told on the capture's thread, under the sink's lock: the frame is taken
    // from the loop (one hop per frame the editor has not read yet).
    QPointer<DeviceCameraFrameSource> self(this);
    std::weak_ptr<RtcVideoSink> weakSink = sink;
    sink->setFrameReady([self, weakSink] {
        QMetaObject::invokeMethod(
            self.data(),
            [self, weakSink] {
                const RtcVideoSinkPtr current = weakSink.lock();
                if (self && current && current == self->m_sink)
                    self->deliverFrame(current->takeFrame());
            },
            Qt::QueuedConnection);
    });
    // Held before the capture starts: a frame told of and not taken would
    // keep the sink from telling of the next.
    m_sink = sink;
    m_camera = std::make_unique<RtcLocalCamera>();
    if (!m_camera->start(sink)) {
        closeDevice(); // no capture: the editor keeps its placeholder
        return;
    }
    // The capture opens on GStreamer's threads; report it from the loop, as
    // a device that took a moment.
    QMetaObject::invokeMethod(
        this,
        [self, ticket] {
            if (self)
                self->deviceOpened(ticket);
        },
        Qt::QueuedConnection);
}

void DeviceCameraFrameSource::closeDevice()
{
    m_camera.reset();
    if (m_sink)
        m_sink->setFrameReady({});
    m_sink.reset();
}

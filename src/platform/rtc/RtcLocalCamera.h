#pragma once

#include "platform/rtc/RtcVideoSink.h"

#include <QString>
#include <memory>

class GstMediaPeer;

// The local camera on its own, outside any media room: the same capture the
// classroom publishes, shown into a sink (the avatar editor's camera). Where
// there is no camera nothing starts (the test picture only with
// RtcTestDevices' switch).
//
// Main thread. Once stop() or the destructor returns no frame arrives.
class RtcLocalCamera
{
public:
    // The capture for a camera id ("/dev/videoN"); for an id that names no
    // existing device the test picture with the switch, else empty.
    static QString sourceDescription(const QString &cameraId);
    // The first camera device (the stand-in with the switch), empty when
    // there is none.
    static QString defaultCameraId();
    // That camera's name, empty when there is none.
    static QString defaultCameraName();

    explicit RtcLocalCamera(const QString &cameraId = defaultCameraId());
    ~RtcLocalCamera();

    // False when the capture could not be made, or there is no camera.
    bool start(RtcVideoSinkPtr sink);
    void stop();
    bool isRunning() const { return m_peer != nullptr; }

private:
    QString m_cameraId;
    std::unique_ptr<GstMediaPeer> m_peer;
};

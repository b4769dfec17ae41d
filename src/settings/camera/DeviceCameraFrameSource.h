#pragma once

#include "platform/rtc/RtcVideoSink.h"
#include "settings/camera/CameraFrameSource.h"

#include <memory>

class RtcLocalCamera;

// The avatar editor's camera: the classroom's local capture of the first
// camera, or its moving test picture where there is none.
class DeviceCameraFrameSource : public CameraFrameSource
{
    Q_OBJECT
public:
    explicit DeviceCameraFrameSource(QObject *parent = nullptr);
    ~DeviceCameraFrameSource() override;

protected:
    void openDevice(quint64 ticket) override;
    void closeDevice() override;

private:
    std::unique_ptr<RtcLocalCamera> m_camera;
    RtcVideoSinkPtr m_sink;
};

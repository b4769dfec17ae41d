#pragma once

#include "platform/rtc/RtcEngine.h"

#include <QHash>
#include <QObject>
#include <functional>
#include <memory>

// The cameras, microphones and speakers GStreamer's device monitor sees
// (V4L2, PulseAudio), with ids its sources and sinks accept, kept current:
// a device plugged in or removed is reported on the main thread. With
// RtcTestDevices' switch the stand-in camera and microphone head the lists.
//
// Main thread.
class GstDeviceWatch : public QObject
{
    Q_OBJECT
public:
    explicit GstDeviceWatch(QObject *parent = nullptr);
    ~GstDeviceWatch() override;

    QList<RtcDeviceInfo> devices(RtcDeviceKind kind) const;
    // (kind, id, 1 added / 0 removed), after the lists changed.
    std::function<void(RtcDeviceKind, const QString &, int)> onChanged;

    // What the monitor reported, delivered on the main thread.
    void deviceChanged(RtcDeviceKind kind, const RtcDeviceInfo &device, bool added);

    struct Shared;

private:
    QHash<RtcDeviceKind, QList<RtcDeviceInfo>> m_devices;
    std::shared_ptr<Shared> m_shared;
};

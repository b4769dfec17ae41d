/*
 * Shows one camera in a sink through a GstMediaPeer in its preview role. The id becomes a source
 * description at each start, and a peer is kept only once it has started, so holding one means
 * running.
 */
#include "platform/rtc/RtcLocalCamera.h"

#include "platform/rtc/RtcTestDevices.h"
#include "platform/rtc/janus/GstDeviceWatch.h"
#include "platform/rtc/janus/GstMediaPeer.h"

#include <QFileInfo>

QString RtcLocalCamera::sourceDescription(const QString &cameraId)
{
    // The path of an unplugged camera no longer exists, so it falls through to the test picture.
    if (cameraId.startsWith(QLatin1String("/dev/video")) && QFileInfo::exists(cameraId))
        return QStringLiteral("v4l2src device=%1").arg(cameraId);
    return RtcTestDevices::pictureSource();
}

QString RtcLocalCamera::defaultCameraId()
{
    // The first camera the classroom's device lists would offer.
    const QList<RtcDeviceInfo> cameras = GstDeviceWatch().devices(RtcDeviceKind::camera);
    return cameras.isEmpty() ? QString() : cameras.first().deviceId;
}

QString RtcLocalCamera::defaultCameraName()
{
    const QList<RtcDeviceInfo> cameras = GstDeviceWatch().devices(RtcDeviceKind::camera);
    return cameras.isEmpty() ? QString() : cameras.first().deviceName;
}

RtcLocalCamera::RtcLocalCamera(const QString &cameraId)
    : m_cameraId(cameraId)
{
}

RtcLocalCamera::~RtcLocalCamera()
{
    stop();
}

bool RtcLocalCamera::start(RtcVideoSinkPtr sink)
{
    // The old peer goes before the new one opens the device; a start that then fails leaves
    // nothing running.
    stop();
    GstMediaPeer::Options options;
    options.videoSource = sourceDescription(m_cameraId);
    if (options.videoSource.isEmpty())
        return false; // no camera
    auto peer = std::make_unique<GstMediaPeer>(GstMediaPeer::Role::preview, options);
    peer->setVideoSink(std::move(sink));
    if (!peer->start())
        return false;
    m_peer = std::move(peer);
    return true;
}

void RtcLocalCamera::stop()
{
    // The peer's destructor stops the pipeline and its threads.
    m_peer.reset();
}

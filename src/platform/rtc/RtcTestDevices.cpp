#include "platform/rtc/RtcTestDevices.h"

namespace RtcTestDevices {

bool enabled()
{
    return qEnvironmentVariable("TALIRO_MEDIA_TEST_DEVICES") == QLatin1String("1");
}

std::optional<RtcDeviceInfo> device(RtcDeviceKind kind)
{
    if (!enabled())
        return std::nullopt;
    switch (kind) {
    case RtcDeviceKind::camera:
        return RtcDeviceInfo {cameraId, QStringLiteral("测试摄像头（测试画面）")};
    case RtcDeviceKind::microphone:
        return RtcDeviceInfo {microphoneId, QStringLiteral("测试麦克风（测试音）")};
    case RtcDeviceKind::speaker:
        break;
    }
    return std::nullopt;
}

bool isStandIn(const QString &deviceId)
{
    return deviceId == cameraId || deviceId == microphoneId;
}

QString pictureSource()
{
    if (!enabled())
        return {};
    // The grain is one still frame of noise, enlarged so its grains are a few
    // pixels wide (what smoothing evens out) and laid at a quarter strength
    // over the moving ball, whose edge smoothing keeps. Everything stays
    // I420 at 320 × 240: the capture scales it to the encoding's size, and
    // the test picture costs about what a plain pattern does.
    return QStringLiteral(
        "videotestsrc is-live=true pattern=ball background-color=0xffd8a080 "
        "foreground-color=0xff704838 ! video/x-raw,format=I420,width=160,height=120,"
        "framerate=15/1 ! videoscale ! video/x-raw,width=320,height=240 ! testpicture.sink_0 "
        "videotestsrc pattern=snow num-buffers=1 ! video/x-raw,format=I420,width=160,height=120 ! "
        "videoscale ! video/x-raw,width=320,height=240 ! imagefreeze is-live=true ! "
        "testpicture.sink_1 "
        "compositor name=testpicture sink_1::alpha=0.25 ! "
        "video/x-raw,format=I420,width=320,height=240,framerate=15/1");
}

QString toneSource(int samplesPerBuffer)
{
    if (!enabled())
        return {};
    QString source = QStringLiteral("audiotestsrc is-live=true wave=sine freq=440 volume=0.2");
    if (samplesPerBuffer > 0)
        source += QStringLiteral(" samplesperbuffer=%1").arg(samplesPerBuffer);
    return source;
}

} // namespace RtcTestDevices

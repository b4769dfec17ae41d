/*
 * Flattens the results of the device check into the shapes its consumers take: a flat text map for
 * the result page and a nested map, one sub-map per step, for the posted report. The camera,
 * speaker and microphone steps share one result type, so small helpers fill their device list and
 * device name alike. A separate function builds the storage key of the log archive. Nothing here
 * keeps state; each result depends on the arguments alone.
 */
#include "settings/model/DeviceCheckReport.h"

#include "core/DateHelper.h"

namespace DeviceCheckReport {

QMap<QString, QString> makeResultDictionary(const DeviceCheckStepResult &camera,
    const DeviceCheckStepResult &speaker, const DeviceCheckStepResult &microphone)
{
    // The system check cannot fail: its row is always the same.
    return {
        {QStringLiteral("sysResult"), QStringLiteral("正常")},
        {QStringLiteral("sysResultDetail"), QStringLiteral("---")},
        {QStringLiteral("camResult"), camera.checkResultStr},
        {QStringLiteral("camResultDetail"), camera.checkResultReason},
        {QStringLiteral("loudResult"), speaker.checkResultStr},
        {QStringLiteral("loudResultDetail"), speaker.checkResultReason},
        {QStringLiteral("micResult"), microphone.checkResultStr},
        {QStringLiteral("micResultDetail"), microphone.checkResultReason},
    };
}

namespace {
// A hardware entry as text, or null when the step has none.
QVariant hardwareEntry(const std::optional<QVariantMap> &hardware, const QString &key)
{
    // A null pointer variant turns into JSON null in Qt's conversion, which keeps "not known"
    // apart from an empty text. An entry that is present goes through toString(), so a number is
    // sent as text too.
    if (!hardware || !hardware->contains(key))
        return QVariant::fromValue(nullptr);
    return hardware->value(key).toString();
}

// The device a step used, listed and named; without one the list is empty
// and the name the service takes for the default.
QVariantList deviceList(const DeviceCheckStepResult &step)
{
    // A step that used "Cam A" gives a list with that one name; the list holds the device used,
    // not every device connected.
    return step.deviceName.isEmpty() ? QVariantList() : QVariantList {step.deviceName};
}
QString deviceName(const DeviceCheckStepResult &step, const QString &fallback)
{
    // For the camera step an empty name is reported as "front", while deviceList() still gives an
    // empty list, so the two fields together tell that no device was found.
    return step.deviceName.isEmpty() ? fallback : step.deviceName;
}
} // namespace

QVariantMap buildDeviceReport(const SystemCheckFacts &system, const DeviceCheckStepResult &camera,
    const DeviceCheckStepResult &speaker, const DeviceCheckStepResult &microphone,
    const QVariant &orgId, const QVariant &userId, const QString &appVersion)
{
    // The system facts have no separate result text, so the reason fills both the result and the
    // detail. Network delay, frame loss and public IP are constants here, since the facts hold no
    // field for them.
    const QVariantMap systemInfo {
        {QStringLiteral("systemInfoResult"), system.checkResultReason},
        {QStringLiteral("systemInfoState"), system.checkResult},
        {QStringLiteral("systemInfoDetail"), system.checkResultReason},
        {QStringLiteral("localIP"), system.localIP},
        {QStringLiteral("networkDelay"), QStringLiteral("0")},
        {QStringLiteral("publicIP"), QString()},
        {QStringLiteral("os"), system.osStr},
        {QStringLiteral("frameLoss"), QStringLiteral("0")},
        {QStringLiteral("cpu"), hardwareEntry(system.hadrInDic, QStringLiteral("name"))},
        {QStringLiteral("mem"), hardwareEntry(system.hadrInDic, QStringLiteral("mem"))},
    };
    // A step never answered still yields a full map: state false, result "异常", detail "未检测", an
    // empty list, device "front" and an empty captureUrl.
    const QVariantMap cameraInfo {
        {QStringLiteral("cameraResult"), camera.checkResultStr},
        {QStringLiteral("cameraDetail"), camera.checkResultReason},
        {QStringLiteral("cameraState"), camera.checkResult},
        {QStringLiteral("cameraList"), deviceList(camera)},
        {QStringLiteral("currentCameraDevice"), deviceName(camera, QStringLiteral("front"))},
        {QStringLiteral("captureUrl"), camera.fileSaveURL},
    };
    const QVariantMap speakerInfo {
        {QStringLiteral("speakerResult"), speaker.checkResultStr},
        {QStringLiteral("speakerState"), speaker.checkResult},
        {QStringLiteral("speakerDetail"), speaker.checkResultReason},
        {QStringLiteral("speakerList"), deviceList(speaker)},
        {QStringLiteral("currentSpeakerDevice"), deviceName(speaker, QStringLiteral("speaker"))},
    };
    // "mircophone" is how the service spells it.
    const QVariantMap microphoneInfo {
        {QStringLiteral("mircophoneResult"), microphone.checkResultStr},
        {QStringLiteral("mircophoneState"), microphone.checkResult},
        {QStringLiteral("mircophoneDetail"), microphone.checkResultReason},
        {QStringLiteral("mircophoneList"), deviceList(microphone)},
        {QStringLiteral("currentMircophoneDevice"),
            deviceName(microphone, QStringLiteral("defaultMic"))},
        {QStringLiteral("recordUrl"), microphone.fileSaveURL},
    };
    // The keys of the sub-maps are part of what the service reads, so renaming one changes the
    // posted report. The map is not const because the ids are added below.
    QVariantMap report {
        {QStringLiteral("appVersion"), appVersion},
        {QStringLiteral("systemInfoDTO"), systemInfo},
        {QStringLiteral("cameraDTO"), cameraInfo},
        {QStringLiteral("speakerDTO"), speakerInfo},
        {QStringLiteral("mircophoneDTO"), microphoneInfo},
    };
    // Validity is tested, not content: a stored 0 or empty string is still valid and is sent, and
    // only an invalid variant drops the key.
    if (orgId.isValid())
        report.insert(QStringLiteral("orgId"), orgId);
    if (userId.isValid())
        report.insert(QStringLiteral("userId"), userId);
    return report;
}

QString logObjectKey(const QString &userId, const QString &version, const QDateTime &time)
{
    // The underscore belongs to the version part, so an empty version leaves no stray separator:
    // user 42 with version 1.2 gives "42_1.2", without a version just "42". The time pattern stops
    // at seconds, so two calls within the same second for the same user and version ask for the
    // same key.
    const QString versionPart = version.isEmpty() ? QString() : QLatin1Char('_') + version;
    return QStringLiteral("live/mac_client/teacher_txlog/") + userId + versionPart
        + QLatin1Char('/') + DateHelper::formatted(time, QStringLiteral("yyyy-MM-dd HH:mm:ss"))
        + QStringLiteral(".zip");
}

} // namespace DeviceCheckReport

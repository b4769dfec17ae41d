// The device and system report: what the teacher's devices are and how loaded
// the machine is, posted to the service on joining and on device changes.
#include "classroom/LiveRoomVC.h"

#include "api/HttpHandler.h"
#include "app/shell/Global.h"
#include "core/Preferences.h"
#include "platform/sysinfo/HardInfor.h"
#include "platform/sysinfo/MacSystem.h"
#include "platform/sysinfo/OCTools.h"
#include "settings/devices/LiveSettingView.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <algorithm>

namespace {

QString joinedNames(const QStringList &names)
{
    return names.join(QLatin1Char(';'));
}

template<typename List> QStringList namesOf(const List &devices)
{
    QStringList names;
    for (const auto &d : devices)
        names.append(d.deviceName);
    return names;
}

// The name of the device with that id in the list; empty when not found.
template<typename List> QString nameOf(const List &devices, const QString &id)
{
    // Ids must match exactly, and the first match wins.
    for (const auto &d : devices)
        if (d.deviceId == id)
            return d.deviceName;
    return {};
}

} // namespace

// Builds the report afresh on each call: an outer map with reason, user and time, and under
// "changes" the devices, settings and machine load. The two engine branches fill the same eight
// device keys, so a key added to one belongs in the other too.
QVariantMap LiveRoomVC::deviceStatusReport(quint8 reason)
{
    Preferences &prefs = Preferences::shared();
    QVariantMap changes;

    if (isTRTC) {
        // Device kinds are plain numbers: here 0 is the microphone, 1 the speaker and 2 the
        // camera. The Agora branch counts differently, with 0 the speaker, 1 the microphone and 3
        // the camera, so numbers cannot be copied from one branch to the other.
        TXDeviceManager *manager = TRTCCloud::sharedInstance()->getDeviceManager();
        const QList<TXMediaDeviceInfo> mics = manager->getDevicesList(0);
        const QList<TXMediaDeviceInfo> speakers = manager->getDevicesList(1);
        const QList<TXMediaDeviceInfo> cameras = manager->getDevicesList(2);
        changes[QStringLiteral("currentMicrophone")] = nameOf(mics, manager->getCurrentDevice(0));
        // The current device is looked up by id in the list just read. A speaker without a match
        // is reported as the built-in output, while the microphone and camera names stay empty.
        const QString speaker = nameOf(speakers, manager->getCurrentDevice(1));
        changes[QStringLiteral("currentSpeaker")]
            = speaker.isEmpty() ? QStringLiteral("内建输出") : speaker;
        changes[QStringLiteral("currentCamera")] = nameOf(cameras, manager->getCurrentDevice(2));
        changes[QStringLiteral("speakerVolume")] = manager->getCurrentDeviceVolume(1);
        changes[QStringLiteral("microphoneVolume")] = manager->getCurrentDeviceVolume(0);
        changes[QStringLiteral("cameraList")] = joinedNames(namesOf(cameras));
        changes[QStringLiteral("speakerList")] = joinedNames(namesOf(speakers));
        changes[QStringLiteral("microphoneList")] = joinedNames(namesOf(mics));
    } else {
        // The settings panel's titles; empty when it was never opened.
        changes[QStringLiteral("currentMicrophone")]
            = m_liveSettingPanel ? m_liveSettingPanel->currentMicTitle : QString();
        changes[QStringLiteral("currentSpeaker")]
            = m_liveSettingPanel ? m_liveSettingPanel->currentSpeakerTitle : QString();
        changes[QStringLiteral("currentCamera")]
            = m_liveSettingPanel ? m_liveSettingPanel->currentCameraTitle : QString();
        AgoraRtcEngineKit *kit = agoraEngine();
        // Scales 0 to 255 down to a percentage, so 255 gives 100 and 128 gives 50. Multiplying
        // first matters in whole numbers: 128 / 255 would already be 0. Without an engine the
        // volume is 0.
        changes[QStringLiteral("speakerVolume")] = kit ? kit->getDeviceVolume(0) * 100 / 255 : 0;
        changes[QStringLiteral("microphoneVolume")]
            = m_agoraEngine ? m_agoraEngine->getDeviceVolume(1) * 100 / 255 : 0;
        // Without an engine the three lists are empty strings, so their keys are still in the
        // report.
        changes[QStringLiteral("cameraList")]
            = kit ? joinedNames(namesOf(kit->enumerateDevices(3))) : QString();
        changes[QStringLiteral("speakerList")]
            = kit ? joinedNames(namesOf(kit->enumerateDevices(0))) : QString();
        changes[QStringLiteral("microphoneList")]
            = kit ? joinedNames(namesOf(kit->enumerateDevices(1))) : QString();
    }

    changes[QStringLiteral("cameraWhiteness")] = Global::shared().cameraWhiteness;
    changes[QStringLiteral("cameraSmooth")] = Global::shared().cameraSmooth;
    changes[QStringLiteral("appType")] = 3;
    const QString version = QCoreApplication::applicationVersion();
    // Version, organisation, room, processor name and user id are left out when unknown, rather
    // than sent empty.
    if (!version.isEmpty())
        changes[QStringLiteral("appVersion")] = version;
    const QString role = prefs.value(PrefKeys::loginUserType).toString();
    // The stored role is text and the report wants a number: "2" and "3" map to themselves, and
    // everything else, a missing role included, becomes 4.
    changes[QStringLiteral("userType")] = role == QStringLiteral("2") ? 2
        : role == QStringLiteral("3")                                 ? 3
                                                                      : 4;
    const QVariant orgId = prefs.value(PrefKeys::orgId);
    if (orgId.isValid())
        changes[QStringLiteral("orgId")] = orgId;
    const QString tableId = entity ? entity->tableId.value_or(QString()) : QString();
    changes[QStringLiteral("arrangmentId")] = tableId.isEmpty() ? QStringLiteral("5") : tableId;
    if (currentParam)
        changes[QStringLiteral("liveroomId")] = currentParam->roomId;
    changes[QStringLiteral("os")] = HardInfor::shared().macOSVersionText();
    changes[QStringLiteral("networkDelay")] = 0;
    changes[QStringLiteral("frameLoss")] = 0;
    const QVariant cpuName = HardInfor::shared().hardwareSummary().value(QStringLiteral("name"));
    if (cpuName.isValid())
        changes[QStringLiteral("cpu")] = cpuName.toString();
    // Cut to a whole number and capped: 37.9 is sent as 37, and 250 as 100.
    changes[QStringLiteral("cpuUsage")]
        = std::min(100, int(MacSystem::shared().appCpuUsagePercent()));
    const qint64 total = OCTools::totalMemoryForDevice();
    // A share of total memory in percent, so 2 GB of 8 GB gives 25. The test avoids dividing by
    // zero when the total could not be read.
    changes[QStringLiteral("memoryUsage")]
        = total > 0 ? double(OCTools::useMemoryForApp()) / double(total) * 100 : 0.0;

    QVariantMap report;
    report[QStringLiteral("reason")] = int(reason);
    const QVariant userId = prefs.value(PrefKeys::userId);
    if (userId.isValid())
        report[QStringLiteral("userId")] = userId;
    report[QStringLiteral("code")] = QString();
    report[QStringLiteral("msg")] = QString();
    // Seconds as text, with the milliseconds as a fraction: 1500 ms becomes "1.5".
    report[QStringLiteral("createTime")] = QString::number(
        double(QDateTime::currentMSecsSinceEpoch()) / 1000.0, 'g', QLocale::FloatingPointShortest);
    report[QStringLiteral("changes")] = changes;
    return report;
}

void LiveRoomVC::reportDeviceStatus(quint8 reason)
{
    HttpRequest::shared().saveDeviceStatus(deviceStatusReport(reason), {});
}

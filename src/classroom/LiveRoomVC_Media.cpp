// The classroom's two media kits: the teacher's camera and microphone, the
// device lists and choices, the teacher's tile.
#include "classroom/LiveRoomVC.h"

#include "app/notices/DJLayerView.h"
#include "app/shell/Global.h"
#include "classroom/LiveRoomWC.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "core/StoredCredentials.h"
#include "media/CameraIconView.h"
#include "media/model/LiveRoomVLayoutManager.h"

#include <QTimer>
#include <algorithm>

namespace {

bool pref(const QString &key)
{
    return Preferences::shared().boolForKey(key);
}

// The choice kept where it still names a listed device ("" = switched off
// stays off); otherwise the first listed device, or none.
std::optional<QString> keptOrDefault(
    const std::optional<QString> &choice, const QList<RtcDeviceInfo> &listed)
{
    if (choice && choice->isEmpty())
        return choice;
    // With "cam2" chosen but only "cam1" listed, as after unplugging, the choice falls through to
    // "cam1".
    if (choice && std::any_of(listed.begin(), listed.end(), [&](const RtcDeviceInfo &d) {
            return d.deviceId == *choice;
        }))
        return choice;
    // No value differs from "": the choice stays open, and a later listing may fill it.
    if (listed.isEmpty())
        return std::nullopt;
    return listed.first().deviceId;
}

// Chosen device first, the others in their order.
void chosenFirst(QList<RtcDeviceInfo> &list, const std::optional<QString> &chosen)
{
    // The comparison puts just the chosen device before the others, and the stable sort keeps the
    // rest in place: A, B, C with B chosen becomes B, A, C. With no choice, or one not listed, the
    // order stays.
    std::stable_sort(list.begin(), list.end(), [&](const RtcDeviceInfo &a, const RtcDeviceInfo &b) {
        const auto is = [&](const RtcDeviceInfo &d) { return chosen && d.deviceId == *chosen; };
        return is(a) && !is(b);
    });
}

// The device of a kind to open: none where the teacher chose no device or
// closed it, "" for the kit's own.
std::optional<QString> deviceToOpen(const std::optional<QString> &chosen, const QString &closedKey)
{
    if ((chosen && chosen->isEmpty()) || pref(closedKey))
        return std::nullopt;
    // An unset choice becomes "", which withDevice takes as leaving the kit's current device
    // alone.
    return chosen.value_or(QString());
}

// The kit, with the chosen device of a kind made current where one is named.
TRTCCloud *withDevice(TRTCCloud *engine, int type, const QString &id)
{
    // A null engine passes through, so callers test the result once for both steps.
    if (engine && !id.isEmpty())
        engine->getDeviceManager()->setCurrentDevice(type, id);
    return engine;
}

AgoraRtcEngineKit *withDevice(AgoraRtcEngineKit *kit, int type, const QString &id)
{
    if (kit && !id.isEmpty())
        kit->setDevice(type, id);
    return kit;
}

QList<RtcDeviceInfo> fromTX(const QList<TXMediaDeviceInfo> &in)
{
    QList<RtcDeviceInfo> out;
    for (const TXMediaDeviceInfo &d : in)
        out.append({d.deviceId, d.deviceName});
    return out;
}

QList<RtcDeviceInfo> fromAgora(const QList<AgoraRtcDeviceInfo> &in)
{
    QList<RtcDeviceInfo> out;
    for (const AgoraRtcDeviceInfo &d : in)
        out.append({d.deviceId, d.deviceName});
    return out;
}

// The system's default device of a kind is the first the kit lists.
const QList<RtcDeviceInfo> &logDefaultCamera(const QList<RtcDeviceInfo> &cameras)
{
    if (!cameras.isEmpty()) {
        consoleLog(QStringLiteral("默认像头modelid：") + cameras.first().deviceName);
        consoleLog(QStringLiteral("默认像头uniqueID：") + cameras.first().deviceId);
    }
    // The same list is handed back so that the call can wrap an argument. It may refer to a
    // temporary, which lives only to the end of the caller's full expression, so the reference
    // must not be stored.
    return cameras;
}

const QList<RtcDeviceInfo> &logDefaultMicrophone(const QList<RtcDeviceInfo> &microphones)
{
    if (!microphones.isEmpty()) {
        consoleLog(QStringLiteral("默认audio id：") + microphones.first().deviceId);
        consoleLog(QStringLiteral("默认audio name：") + microphones.first().deviceName);
    }
    return microphones;
}

} // namespace

AgoraRtcEngineKit *LiveRoomVC::agoraEngine()
{
    // Once the drop flag is set, no kit is created here and the caller may get null, so callers
    // test the result. openLocalCamera is the way back: it makes the kit again and clears the
    // flag.
    if (m_agoraEngine || m_agoraEngineDropped)
        return m_agoraEngine;
    m_agoraEngine
        = AgoraRtcEngineKit::sharedEngineWithAppId(AgoraRtcEngineKit::configuredAppId(), this);
    m_agoraEngine->setLogFile(mediaLogFolderPath() + QStringLiteral("AgoraRtcSDK.log"));
    return m_agoraEngine;
}

// The tile is built on first use, so any caller, even one switching a device off, may create it.
// Later calls return the same tile.
CameraIconView *LiveRoomVC::teacherIcon()
{
    if (!m_teacherIcon) {
        // Tiles live in the classroom's root view, over the board.
        m_teacherIcon = new CameraIconView(view());
        m_teacherIcon->isAnchor = true;
        m_teacherIcon->uid = teacherId();
        // For the uid "1001" both wid and cid become "camera_1001"; without a uid they are just
        // "camera_".
        m_teacherIcon->wid = QStringLiteral("camera_") + m_teacherIcon->uid.value_or(QString());
        m_teacherIcon->cid = m_teacherIcon->wid;
        m_teacherIcon->setUpSubviews(QRectF());
        m_teacherIcon->nameL()->setText(teacherName());
        m_teacherIcon->sdkStatus = true;
        // The teacher is on stage and may speak; the microphone as set.
        m_teacherIcon->updateMicLogo(
            true, 1, 1, Preferences::shared().boolForKey(PrefKeys::localMicClosed) ? 2 : 1);
        m_teacherIcon->show();
        // The teacher's tile goes to the front of the list, ahead of tiles already there.
        cameraIcons.prepend(m_teacherIcon);
        // Without a uid the tile is not adopted and just takes the room as its delegate.
        if (m_teacherIcon->uid)
            adoptTile(m_teacherIcon);
        else
            m_teacherIcon->delegate = this;
    }
    return m_teacherIcon;
}

CameraIconView *LiveRoomVC::tileForUid(const QString &userId) const
{
    // Tiles already destroyed, and tiles without a uid, are passed over; the first match wins.
    for (const QPointer<CameraIconView> &tile : cameraIcons)
        if (tile && tile->uid && *tile->uid == userId)
            return tile;
    return nullptr;
}

// No value means the camera must stay shut, by choice or by preference; "" means open whichever
// device the kit has current. The microphone's twin below follows the same rule.
std::optional<QString> LiveRoomVC::cameraInUse() const
{
    return deviceToOpen(liveSettingV.currentCameraId, PrefKeys::localCameraClosed);
}

std::optional<QString> LiveRoomVC::microphoneInUse() const
{
    return deviceToOpen(liveSettingV.currentMicId, PrefKeys::localMicClosed);
}

// The kit, the device choice, the tile and the mirroring are set up even when the camera is
// closed; only the preview is held back. Switching the camera on later through
// setLocalCameraOff(false) then has a prepared kit to start.
void LiveRoomVC::openLocalCamera()
{
    const bool mirror = pref(PrefKeys::mirrorMode);
    CameraIconView *tile = teacherIcon();
    tile->setMirrored(mirror);
    if (isTRTC) {
        // The TRTC engine is created here. openLocalMicrophone and the on and off switches work
        // with this member and do nothing on the TRTC side while it is null.
        if (!engine) {
            engine = TRTCCloud::sharedInstance();
            engine->setDelegate(this);
        }
        engine->setVideoEncoderParam(TRTCVideoEncParam {15, 50, 100, 0});
        // The choice is checked against the devices listed now, and the result is written back, so
        // later opens and the device lists use the same one.
        liveSettingV.currentCameraId = keptOrDefault(liveSettingV.currentCameraId,
            logDefaultCamera(fromTX(engine->getDeviceManager()->getDevicesList(2))));
        if (liveSettingV.currentCameraId && !liveSettingV.currentCameraId->isEmpty())
            engine->getDeviceManager()->setCurrentDevice(2, *liveSettingV.currentCameraId);
        tile->showTRTCView();
        engine->setLocalRenderParams(TRTCRenderParams {0, mirror ? 1 : 2});
        engine->setVideoEncoderMirror(mirror);
        // Everything before this is setup; a camera closed by preference or by choice stops here,
        // before any capture.
        if (pref(PrefKeys::localCameraClosed)
            || (liveSettingV.currentCameraId && liveSettingV.currentCameraId->isEmpty()))
            return;
        engine->startLocalPreview(tile->contentView()->sink());
        engine->muteLocalVideo(0, false);
        return;
    }
    AgoraRtcEngineKit *kit = agoraEngine();
    // Null here means the kit was dropped. It is made again and the flag cleared, so that
    // agoraEngine() hands it out from now on.
    if (!kit) {
        kit = AgoraRtcEngineKit::sharedEngineWithAppId(AgoraRtcEngineKit::configuredAppId(), this);
        m_agoraEngine = kit;
        m_agoraEngineDropped = false;
    }
    kit->setDelegate(this);
    kit->enableAudioVolumeIndication(200, 3, true);
    kit->setChannelProfile(0);
    liveSettingV.currentCameraId = keptOrDefault(
        liveSettingV.currentCameraId, logDefaultCamera(fromAgora(kit->enumerateDevices(3))));
    if (liveSettingV.currentCameraId && !liveSettingV.currentCameraId->isEmpty())
        kit->setDevice(3, *liveSettingV.currentCameraId);
    kit->enableDualStreamMode(true);
    kit->enableVideo();
    // The local uid must be settled before the canvas is bound to it. A user code of 1001 gives
    // 1001 to the camera and 1002 to the screen share; a missing or negative code leaves both ids
    // as they were.
    if (const std::optional<qint64> code = teacherUserCode(); code && *code >= 0) {
        agoraLocalUid = quint64(*code);
        tile->agoraUid = agoraLocalUid;
        Global::shared().shareScreenUid = agoraLocalUid + 1;
    }
    tile->bindAgoraCanvas(agoraLocalUid);
    // The same two conditions as in the TRTC branch hold the preview back, but the mirror settings
    // below are applied either way.
    if (!pref(PrefKeys::localCameraClosed)
        && !(liveSettingV.currentCameraId && liveSettingV.currentCameraId->isEmpty())) {
        kit->startPreview();
        kit->muteLocalVideoStream(false);
        kit->enableLocalVideo(true);
        if (tile->agoraCanvas)
            kit->setupLocalVideo(tile->agoraCanvas);
    }
    // The encoder configuration is a member that is kept and sent whole; just its mirror mode is
    // changed here, so its other settings carry over.
    agoraEncoderConfigure.mirrorMode = mirror ? 1 : 2;
    kit->setLocalRenderMode(1, agoraEncoderConfigure.mirrorMode);
    kit->setVideoEncoderConfiguration(agoraEncoderConfigure);
}

void LiveRoomVC::openLocalMicrophone()
{
    QList<RtcDeviceInfo> microphones;
    if (isTRTC) {
        // There is no engine until openLocalCamera has run, so with TRTC the camera has to be
        // opened first.
        if (!engine)
            return;
        engine->enableAudioVolumeEvaluation(300);
        microphones = fromTX(engine->getDeviceManager()->getDevicesList(0));
    } else {
        AgoraRtcEngineKit *kit = agoraEngine();
        if (!kit)
            return;
        // Capture itself waits for setLocalMicrophoneOff: a microphone the
        // teacher switched off stays off.
        kit->enableAudio();
        kit->enableAudioVolumeIndication(200, 3, true);
        microphones = fromAgora(kit->enumerateDevices(1));
    }
    // The choice is written before setLocalMicrophoneOff runs, because that reads it through
    // microphoneInUse to pick the device.
    liveSettingV.currentMicId
        = keptOrDefault(liveSettingV.currentMicId, logDefaultMicrophone(microphones));
    if (!pref(PrefKeys::localMicClosed))
        setLocalMicrophoneOff(false);
}

// This drives the capture, the sending and the tile's microphone logo together; it does not write
// the preference.
void LiveRoomVC::setLocalMicrophoneOff(bool off)
{
    if (off) {
        teacherIcon()->updateMicLogo(true, 1, 1, 2);
        // Switching off uses the kits already held. Going through agoraEngine() could create one
        // merely to silence it.
        if (isTRTC && engine) {
            engine->stopLocalAudio();
            engine->muteLocalAudio(true);
        } else if (!isTRTC && m_agoraEngine) {
            m_agoraEngine->enableLocalAudio(false);
            m_agoraEngine->muteLocalAudioStream(true);
        }
        return;
    }
    // microphoneInUse reads the closed preference, so a caller switching on must have cleared it
    // first; otherwise this returns with the logo and the kit unchanged.
    const std::optional<QString> id = microphoneInUse();
    if (!id)
        return;
    teacherIcon()->updateMicLogo(true, 1, 1, 1);
    if (isTRTC) {
        if (TRTCCloud *trtc = withDevice(engine, 0, *id)) {
            trtc->startLocalAudio(1);
            trtc->muteLocalAudio(false);
        }
        return;
    }
    // Switching on may create the Agora kit, but a dropped one stays null and nothing starts.
    AgoraRtcEngineKit *kit = withDevice(agoraEngine(), 1, *id);
    if (!kit)
        return;
    kit->muteLocalAudioStream(false);
    kit->enableLocalAudio(true);
    kit->enableAudioVolumeIndication(200, 3, true);
}

// The camera counterpart of setLocalMicrophoneOff: off stops the capture and mutes the stream, on
// makes the chosen device current before starting it.
void LiveRoomVC::setLocalCameraOff(bool off)
{
    CameraIconView *tile = teacherIcon();
    if (off) {
        if (isTRTC && engine) {
            engine->stopLocalPreview();
            engine->muteLocalVideo(0, true);
        } else if (!isTRTC && m_agoraEngine) {
            m_agoraEngine->stopPreview();
            m_agoraEngine->enableLocalVideo(false);
            m_agoraEngine->muteLocalVideoStream(true);
        }
        return;
    }
    // As with the microphone, the closed preference must be cleared before switching on, or
    // nothing starts.
    const std::optional<QString> id = cameraInUse();
    if (!id)
        return;
    if (isTRTC) {
        if (TRTCCloud *trtc = withDevice(engine, 2, *id)) {
            trtc->startLocalPreview(tile->contentView()->sink());
            trtc->muteLocalVideo(0, false);
        }
        return;
    }
    AgoraRtcEngineKit *kit = withDevice(agoraEngine(), 3, *id);
    if (!kit)
        return;
    kit->startPreview();
    kit->enableLocalVideo(true);
    kit->muteLocalVideoStream(false);
    // The canvas is bound in openLocalCamera; without one the stream starts but no local picture
    // is attached here.
    if (tile->agoraCanvas)
        kit->setupLocalVideo(tile->agoraCanvas);
    // The preference is read afresh, so a mirror setting changed while the camera was off takes
    // effect with the start.
    agoraEncoderConfigure.mirrorMode = pref(PrefKeys::mirrorMode) ? 1 : 2;
    kit->setLocalRenderMode(1, agoraEncoderConfigure.mirrorMode);
    kit->setVideoEncoderConfiguration(agoraEncoderConfigure);
}

// The kind and the flag are merely recorded in the result: all three device lists are read
// whatever they say. The shared instance is used rather than the engine member, so the lists can
// load before the camera has been opened.
void LiveRoomVC::loadTRTCDevices(unsigned kind, bool flag)
{
    TXDeviceManager *manager = TRTCCloud::sharedInstance()->getDeviceManager();
    DeviceLists lists;
    lists.kind = int(kind);
    lists.flag = flag;
    // The kits number the kinds differently. Here 0 is microphones, 1 speakers and 2 cameras;
    // loadAgoraDevices below uses 1, 0 and 3 for the same. A number must not be carried from one
    // kit to the other.
    lists.microphones = fromTX(manager->getDevicesList(0));
    lists.cameras = fromTX(manager->getDevicesList(2));
    lists.speakers = fromTX(manager->getDevicesList(1));
    // Microphones and cameras lead with the teacher's choice; speakers stay in the kit's order.
    chosenFirst(lists.microphones, liveSettingV.currentMicId);
    chosenFirst(lists.cameras, liveSettingV.currentCameraId);
    // The result is stored before the panels are refreshed and the callback runs, so the callback
    // gets the stored lists.
    deviceLists = lists;
    refreshDevicePanels();
    if (onDevicesLoaded)
        onDevicesLoaded(deviceLists);
}

void LiveRoomVC::loadAgoraDevices(int type, bool all)
{
    DeviceLists lists;
    lists.kind = type;
    lists.flag = all;
    // Without a kit the lists stay empty, yet they are still stored and announced, so the panels
    // do not keep showing old devices.
    if (AgoraRtcEngineKit *kit = agoraEngine()) {
        lists.cameras = fromAgora(kit->enumerateDevices(3));
        lists.microphones = fromAgora(kit->enumerateDevices(1));
        lists.speakers = fromAgora(kit->enumerateDevices(0));
    }
    chosenFirst(lists.microphones, liveSettingV.currentMicId);
    chosenFirst(lists.cameras, liveSettingV.currentCameraId);
    deviceLists = lists;
    refreshDevicePanels();
    if (onDevicesLoaded)
        onDevicesLoaded(deviceLists);
}

// The preference is saved before the kit is touched. With no TRTC engine yet, just the tile
// changes now, and openLocalCamera applies the saved setting to the engine later.
void LiveRoomVC::setTestMirrorMode(bool on)
{
    Preferences::shared().setBool(on, PrefKeys::mirrorMode);
    teacherIcon()->setMirrored(on);
    if (isTRTC) {
        if (!engine)
            return;
        engine->setLocalRenderParams(TRTCRenderParams {0, on ? 1 : 2});
        engine->setVideoEncoderMirror(on);
        return;
    }
    if (AgoraRtcEngineKit *kit = agoraEngine()) {
        // The local picture and the encoder get the same mode, so the teacher's own view and the
        // sent video are set alike.
        agoraEncoderConfigure.mirrorMode = on ? 1 : 2;
        kit->setLocalRenderMode(1, agoraEncoderConfigure.mirrorMode);
        kit->setVideoEncoderConfiguration(agoraEncoderConfigure);
    }
}

void LiveRoomVC::setTestDeviceVolume(double volume)
{
    // The fraction becomes a whole percentage: 0.5 gives 50, and anything after the point is cut.
    const int v = int(volume * 100);
    if (isTRTC) {
        // Both calls address the speakers, but TRTC takes the volume first and the kind second,
        // while Agora takes the kind first.
        if (engine)
            engine->getDeviceManager()->setCurrentDeviceVolume(v, 1);
    } else if (AgoraRtcEngineKit *kit = agoraEngine()) {
        kit->setDeviceVolume(0, v);
    }
}

void LiveRoomVC::applyRoomLayoutSettings()
{
    auto &layout = LiveRoomVLayoutManager::shared();
    // No room data and room data without settings are treated alike: both leave settings empty.
    const std::optional<ClassRoomSettingInfoModel> settings
        = classRoomDataEnity ? classRoomDataEnity->classSettingModel : std::nullopt;
    // Without the room's settings (a temporary classroom) the side the
    // teacher chose in the settings stands.
    layout.parkPositionFromOuter = layout.parkPosition = settings
        ? settings->cameraDockPosition
        : layout.chosenCameraSide.value_or(CameraViewDockPosition::camera_left);
    layout.computeAreas();
    // Without settings the logo position and the camera area keep what the layout manager already
    // has.
    if (settings) {
        layout.logoPosition = settings->logoPosition;
        layout.isHiddenAllCamaras = !settings->isCameraAreaShow;
        if (!settings->isCameraAreaShow)
            layout.setAllCamerasHidden(true);
    }
    // The tiles take the side chosen.
    layout.layoutDock();
    layout.layoutMaxArea();
    // This reaches the tiles that exist now; destroyed ones are skipped.
    for (const QPointer<CameraIconView> &tile : cameraIcons)
        if (tile)
            tile->setLogoHidden(layout.logoPosition == LogoLocation::logo_none);
}

// The order matters. The camera goes first because it creates the TRTC engine the microphone needs
// and settles the Agora uid before the channel is joined. The device lists come last, once both
// opens have settled the choices, so the devices in use head their lists.
void LiveRoomVC::openLocalDevices()
{
    DJLayerView::dismissFrom(view());
    openLocalCamera();
    openLocalMicrophone();
    joinChannel();
    showChannelSymbol();
    if (isTRTC)
        loadTRTCDevices(0, true);
    else
        loadAgoraDevices(0, true);
}

// The in-class settings: the gear button's window with the settings panel,
// and what each of the panel's choices does to the media kits, the stored
// device state, the room and the service.
#include "classroom/LiveRoomVC.h"

#include "api/HttpHandler.h"
#include "app/controls/SoundWaveView.h"
#include "app/notices/DJTipHUD.h"
#include "app/shell/Global.h"
#include "classroom/model/ClassroomSessionRules.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "media/CameraIconView.h"
#include "media/ExtraFuncView.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "settings/devices/EnterroomSettingView.h"
#include "settings/devices/LiveSettingView.h"
#include "settings/devices/LiveSettingWindow.h"
#include "settings/model/DevicePanelRules.h"
#include "signalling/ZelRoomSocket.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QScreen>

// The button is made on the first call as a child of the header bar, and later calls return the
// same one. A click goes straight to settingAction(), which builds the window if needed and shows
// it.
QPushButton *LiveRoomVC::settingButton()
{
    if (!m_settingButton) {
        m_settingButton = new QPushButton(headerBar());
        m_settingButton->setFlat(true);
        m_settingButton->setToolTip(QStringLiteral("设置"));
        m_settingButton->setIcon(QIcon(QStringLiteral(":/images/setting.png")));
        m_settingButton->setIconSize(QSize(18, 18));
        m_settingButton->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
        connect(m_settingButton, &QPushButton::clicked, this, [this] { settingAction(); });
    }
    return m_settingButton;
}

// Builds the panel once, for the channel in use, and returns that same panel afterwards. Once the
// room is closed no new panel is built, so callers must be ready for null. The panel has no parent
// yet: settingAction() gives it one.
LiveSettingView *LiveRoomVC::liveSettingPanel()
{
    if (m_liveSettingPanel || m_closed)
        return m_liveSettingPanel;
    // The channel row changes the panel's height, so it is settled before the frame is measured.
    // Without an entity the row is left out.
    const bool channelRow = entity && entity->switchShow;
    const int height = DevicePanelRules::settingPanelHeight(channelRow);
    Global::shared().settingVHeight = height;
    const QRect frame(0, 0, DevicePanelRules::kPanelWidth, height);
    LiveSettingView *panel = nullptr;
    if (isTRTC) {
        TXDeviceManager *manager = TRTCCloud::sharedInstance()->getDeviceManager();
        // Both branches pass speakers, cameras, microphones, in that order, but the kits number
        // their device types differently: 1, 2, 0 here and 0, 3, 1 for the other kit. Numbers must
        // not be carried from one branch to the other.
        panel = new LiveSettingView(frame, std::optional(manager->getDevicesList(1)),
            std::optional(manager->getDevicesList(2)), std::optional(manager->getDevicesList(0)),
            channelRow, isTRTC);
    } else {
        AgoraRtcEngineKit *kit = agoraEngine();
        // Without an engine the panel gets no list at all, which it can tell from an empty list,
        // meaning no device was found.
        panel = new LiveSettingView(frame,
            kit ? std::optional(kit->enumerateDevices(0)) : std::nullopt,
            kit ? std::optional(kit->enumerateDevices(3)) : std::nullopt,
            kit ? std::optional(kit->enumerateDevices(1)) : std::nullopt, channelRow, isTRTC);
    }
    // liveSettingV keeps the ids last chosen in applyDeviceSetting(), even when no panel existed
    // then, so a panel built later starts with them.
    panel->currentCameraId = liveSettingV.currentCameraId;
    panel->currentMicId = liveSettingV.currentMicId;
    panel->setDelegate(this);
    m_liveSettingPanel = panel;
    return panel;
}

// Opens the settings window, or brings it to the front if it is already there.
// refreshDevicePanels() also comes through here, so this runs on more than a click of the gear.
void LiveRoomVC::settingAction()
{
    LiveSettingView *panel = liveSettingPanel();
    if (!panel)
        return;
    const int height = panel->height();
    // A panel without a parent has never been put in a window, so this block runs on the first
    // opening only. Later openings reuse the window and the panel with its state.
    if (!panel->parentWidget()) {
        auto *controller = new LiveSettingWindowController(height, this);
        auto *content = new LiveSettingController(height, controller);
        panel->setParent(content->view());
        panel->move(0, 0);
        panel->show();
        controller->relateContentVC = content;
        controller->showRelatedContent();
        liveSetVWinController = controller;
    }
    if (!liveSetVWinController)
        return;
    // Shown again at its place on every opening, inside the classroom's screen.
    QScreen *screen = classroomScreen();
    QPoint origin = DevicePanelRules::settingWindowOrigin(
        screen ? std::optional(screen->geometry()) : std::nullopt,
        screen ? std::optional(screen->availableGeometry()) : std::nullopt,
        int(Global::shared().leftCapSpace), height);
    LiveSettingWindow *window = liveSetVWinController->window();
    // The teacher watches their own tile while moving the beauty sliders.
    CameraIconView *own = teacherIcon();
    // The default origin is replaced only when the screen is known and the teacher's tile is
    // visible. The tile's place is turned into global coordinates first, because the window's
    // origin is global too.
    if (screen && own->isVisible())
        origin = DevicePanelRules::settingWindowBesideTile(QRect(origin, window->size()),
            QRect(own->mapToGlobal(QPoint(0, 0)), own->size()), screen->availableGeometry());
    window->move(origin);
    window->show();
    window->raise();
    window->activateWindow();
}

// The window goes first, then the panel. If the panel was destroyed along with the window, its
// guarded pointer is null by now and the delete does nothing; a panel that was never put in a
// window is freed here. The test sound is stopped because its player belongs to the room, not to
// the window.
void LiveRoomVC::closeSettings()
{
    if (liveSetVWinController) {
        liveSetVWinController->close();
        delete liveSetVWinController.data();
    }
    delete m_liveSettingPanel.data();
    if (m_speakSound)
        m_speakSound->stop();
}

// Kind 0 is the camera, 1 the microphone, and any other value the speaker, for which only the
// device id counts and enabled is ignored. The choice is stored even when no panel or engine
// exists, and each path ends in a device report.
void LiveRoomVC::applyDeviceSetting(int kind, bool enabled, const QString &deviceId)
{
    Preferences &prefs = Preferences::shared();
    LiveSettingView *panel = m_liveSettingPanel;
    if (kind == 0) {
        liveSettingV.currentCameraId = enabled ? deviceId : QString();
        if (panel)
            panel->currentCameraId = liveSettingV.currentCameraId;
        // The preference says "closed", so the switch is inverted: enabled = true stores false.
        // setBool takes the value first and the key second.
        prefs.setBool(!enabled, PrefKeys::localCameraClosed);
        setLocalCameraOff(!enabled);
    } else if (kind == 1) {
        ZelRoomSocket::sharedSocket().sendDeviceChangedMsg(
            ClassroomSessionRules::readyDeviceProps(prefs.value(PrefKeys::userId), !enabled));
        liveSettingV.currentMicId = enabled ? deviceId : QString();
        if (panel)
            panel->currentMicId = liveSettingV.currentMicId;
        prefs.setBool(!enabled, PrefKeys::localMicClosed);
        teacherIcon()->updateMicLogo(true, 1, 1, enabled ? 1 : 2);
        if (enabled) {
            if (isTRTC) {
                if (engine) {
                    // The device is picked before capture starts, so the audio opens on the chosen
                    // microphone. The unmute undoes the mute set when the microphone was switched
                    // off; without it capture would run in silence. Volume callbacks are asked for
                    // every 300 ms.
                    engine->getDeviceManager()->setCurrentDevice(0, deviceId);
                    engine->startLocalAudio(1);
                    engine->muteLocalAudio(false);
                    engine->enableAudioVolumeEvaluation(300);
                }
            } else if (AgoraRtcEngineKit *kit = agoraEngine()) {
                kit->setDevice(1, deviceId);
                kit->enableLocalAudio(true);
                kit->muteLocalAudioStream(false);
                kit->enableAudio();
                kit->enableAudioVolumeIndication(200, 3, true);
            }
        } else if (isTRTC) {
            if (engine) {
                engine->stopLocalAudio();
                engine->muteLocalAudio(true);
            }
        } else if (m_agoraEngine) {
            m_agoraEngine->enableLocalAudio(false);
            m_agoraEngine->muteLocalAudioStream(true);
        }
        if (panel)
            panel->frameGraph()->setVisible(enabled);
    } else if (isTRTC) {
        if (engine)
            engine->getDeviceManager()->setCurrentDevice(1, deviceId);
    } else if (AgoraRtcEngineKit *kit = agoraEngine()) {
        kit->setDevice(0, deviceId);
    }
    m_neighbours.deviceReport->report(*this, 8);
}

// The kits use different scales: this one takes levels up to 10, the other takes fractions up to
// 1. A beauty of 0.75 is passed as 7.5 here and as 0.75 below.
void LiveRoomVC::applyBeauty(float beauty, float whitening)
{
    if (isTRTC) {
        if (engine) {
            TXBeautyManager *manager = engine->getBeautyManager();
            manager->setBeautyStyle(1);
            manager->setBeautyLevel(beauty * 10);
            manager->setWhitenessLevel(whitening * 10);
        }
    } else if (AgoraRtcEngineKit *kit = agoraEngine()) {
        AgoraBeautyOptions options;
        options.lighteningContrastLevel = 1;
        options.lighteningLevel = whitening;
        options.smoothnessLevel = beauty;
        kit->setBeautyEffectOptions(true, options);
    }
    // Kept on the scale of ten whichever kit is in use, and cut to whole numbers: 0.75 gives 7.5
    // and is stored as 7.
    Global::shared().cameraWhiteness = qint64(10 * whitening);
    Global::shared().cameraSmooth = qint64(10 * beauty);
    m_neighbours.deviceReport->report(*this, 3);
}

// Makes the player on first use. Null means there is no sound file; nothing is kept in that case,
// so the next call looks for the file again. The output is a child of the player and is destroyed
// with it.
QMediaPlayer *LiveRoomVC::speakSound()
{
    if (!m_speakSound) {
        const QString path = testSoundPath();
        if (path.isEmpty())
            return nullptr;
        m_speakSound = new QMediaPlayer(this);
        m_speakOutput = new QAudioOutput(m_speakSound);
        m_speakOutput->setVolume(0.5f);
        m_speakSound->setAudioOutput(m_speakOutput);
        m_speakSound->setSource(QUrl::fromLocalFile(path));
    }
    return m_speakSound;
}

void LiveRoomVC::setTestSoundVolume(double volume)
{
    // Asking for the player creates it if needed, so a volume set before the first playback holds.
    // Values outside 0 to 1 are clamped: 1.4 becomes 1.0.
    if (speakSound() && m_speakOutput)
        m_speakOutput->setVolume(float(std::clamp(volume, 0.0, 1.0)));
}

void LiveRoomVC::playTestSound()
{
    QMediaPlayer *sound = speakSound();
    if (!sound)
        return;
    // Stopped and rewound first, so a press during playback starts the sound again from its
    // beginning.
    sound->stop();
    sound->setPosition(0);
    sound->play();
}

void LiveRoomVC::setMirrorMode(bool on)
{
    setTestMirrorMode(on);
}

// Mode 0 is focus; any other value is sent as the common mode. The panel is marked here only after
// sending, and may be absent.
void LiveRoomVC::sendClassMode(int mode)
{
    ZelRoomSocket &socket = ZelRoomSocket::sharedSocket();
    // Marked only when the message goes out on a joined connection: a mode
    // marked while the class never hears of it would be a false mark.
    if (!socket.isLoggedIn()) {
        showModeSwitchFailure();
        return;
    }
    ProtoMsg::ClassModeControl msg;
    msg.set_type(mode == 0 ? ProtoMsg::CLASS_MODE_CONTROL_TYPE_FOCUS
                           : ProtoMsg::CLASS_MODE_CONTROL_TYPE_COMMON);
    socket.sendClassModeControl(msg);
    if (m_liveSettingPanel)
        m_liveSettingPanel->selectClassMode(mode == 0);
}

// The flag has the same sense as in setCameraAreaHidden(): true hides the cameras.
void LiveRoomVC::setCameraAreaShown(bool hide)
{
    setCameraAreaHidden(hide);
}

void LiveRoomVC::setCameraAreaHidden(bool hide)
{
    LiveRoomVLayoutManager &layout = LiveRoomVLayoutManager::shared();
    CameraIconView *tile = teacherIcon();
    // The service stores whether the area is shown, hence the negation. Without a uid nothing is
    // saved, but the panel and the layout still change.
    if (tile->uid)
        HttpRequest::shared().saveClassroomSetting(
            *tile->uid, layout.parkPosition, layout.logoPosition, !hide);
    if (m_liveSettingPanel)
        m_liveSettingPanel->selectCameraArea(hide);
    layout.setAllCamerasHidden(hide);
    if (hide && tile->hasExtraView())
        tile->extraView()->hide();
}

namespace {

QList<TXMediaDeviceInfo> toTX(const QList<RtcDeviceInfo> &in)
{
    QList<TXMediaDeviceInfo> out;
    for (const RtcDeviceInfo &d : in)
        out.append({d.deviceId, d.deviceName});
    return out;
}

// The type is written into every entry as given, so it must match the list: 1 for microphones, 3
// for cameras, 0 for speakers.
QList<AgoraRtcDeviceInfo> toAgora(const QList<RtcDeviceInfo> &in, int type)
{
    QList<AgoraRtcDeviceInfo> out;
    for (const RtcDeviceInfo &d : in)
        out.append({type, d.deviceId, d.deviceName});
    return out;
}

} // namespace

// Brings the device lists into whichever panel is in use. In test mode a hidden test panel is left
// alone; otherwise the settings window is opened by the refresh itself.
void LiveRoomVC::refreshDevicePanels()
{
    if (m_closed)
        return;
    const DeviceLists &l = deviceLists;
    DeviceSettingPanel *panel = nullptr;
    if (deviceTestMode) {
        if (!m_testSettingView || !m_testSettingView->isVisible())
            return;
        panel = m_testSettingView;
    } else {
        // This must come before the pointer is read, since it builds the panel when there is none.
        settingAction();
        panel = m_liveSettingPanel;
    }
    if (!panel)
        return;
    if (isTRTC) {
        panel->updateDevicesFromTRTC(
            l.kind, l.flag, toTX(l.microphones), toTX(l.cameras), toTX(l.speakers));
        if (panel == m_testSettingView)
            m_testSettingView->selectClassMode(Global::shared().focusMode);
    } else {
        panel->updateDevicesFromAgora(l.kind, l.flag, toAgora(l.microphones, 1),
            toAgora(l.cameras, 3), toAgora(l.speakers, 0));
    }
    // The drop-downs name what runs, "禁用" for what is off.
    panel->showDeviceInUse(panel->cameraItemBtn(), cameraInUse());
    panel->showDeviceInUse(panel->micItemBtn(), microphoneInUse());
}

// Reads the member directly, so an incoming level never builds or opens the panel; levels arriving
// while it is hidden are dropped.
void LiveRoomVC::feedPanelMicrophoneLevel(int level)
{
    if (m_liveSettingPanel && m_liveSettingPanel->isVisible())
        m_liveSettingPanel->frameGraph()->setVolume(level);
}

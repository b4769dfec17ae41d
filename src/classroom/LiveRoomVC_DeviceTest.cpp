// The pre-class device test: the teacher's camera fills the board behind the
// device card while the microphone, speaker and network are tried; the card's
// enter button ends the test and joins the media room.
#include "classroom/LiveRoomVC.h"

#include "api/HttpHandler.h"
#include "app/controls/RecordButton.h"
#include "app/controls/SoundWaveView.h"
#include "app/notices/DJTipHUD.h"
#include "app/shell/Global.h"
#include "classroom/LiveRoomWC.h"
#include "core/DelayedCall.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "core/StoredCredentials.h"
#include "media/CameraIconView.h"
#include "panels/LeftToolExtendBtn.h"
#include "panels/LeftToolView.h"
#include "panels/LiveClassRoomNetWorkView.h"
#include "panels/LiveRoomTitleL.h"
#include "panels/LiveRoomTopAlertView.h"
#include "settings/devices/EnterroomSettingView.h"
#include "settings/devices/LiveSettingView.h"
#include "settings/model/DevicePanelRules.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>

namespace {

// Runs the room's device test from opening the devices to joining the media room.
// enterDeviceTestMode turns the teacher's tile into a preview, opens camera and microphone and,
// after a delay, waitForSourcePrepared attaches the card and starts the microphone and network
// tests. Choices made on the card come back through selectTestDevice, which stores them and drives
// the kit in use, picked by isTRTC. enterClassFromDeviceTest detaches the card, and
// finishDeviceTest then stops the tests, joins and restores the room's views. deviceTestMode and
// m_closed tell delayed calls whether their work still applies.
LiveRoomVC::DeviceTestTiming &timing()
{
    static LiveRoomVC::DeviceTestTiming t;
    return t;
}

bool pref(const QString &key)
{
    return Preferences::shared().boolForKey(key);
}

const QString kNetworkResult = QStringLiteral("networkCheckResult");

// A modal alert with its buttons; it does not block the event loop.
void showAlert(QWidget *parent, const QString &text, const QStringList &buttons,
    std::function<void(int)> answered = {})
{
    // Owned by the parent and deleted on closing, so no caller keeps a pointer to it. An empty
    // callback is allowed and skipped when a button is clicked.
    auto *box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setText(text);
    box->setIcon(QMessageBox::Warning);
    for (const QString &b : buttons)
        box->addButton(b, QMessageBox::AcceptRole);
    box->setWindowModality(Qt::WindowModal);
    QObject::connect(box, &QMessageBox::buttonClicked, box, [box, answered](QAbstractButton *b) {
        if (answered)
            answered(int(box->buttons().indexOf(b)));
    });
    box->open();
}

} // namespace

void LiveRoomVC::setDeviceTestTimingForTesting(const DeviceTestTiming &t)
{
    timing() = t;
}

LiveRoomVC::DeviceTestTiming LiveRoomVC::deviceTestTiming()
{
    return timing();
}

// Gives a path on disk for the test sound, or an empty string when the resource is missing or the
// copy fails; startSpeakerTest then plays nothing.
QString LiveRoomVC::testSoundPath()
{
    const QString resource = QStringLiteral(":/sounds/test.mp3");
    if (!QFile::exists(resource))
        return QString();
    // The media layer plays files: the sound is copied out once.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/test.mp3");
    QFile existing(path);
    QFile source(resource);
    // Equal size counts as already copied, so later calls reuse the file. A different size, such
    // as from a copy cut short, leads to a new one.
    if (existing.exists() && existing.size() == source.size())
        return path;
    // QFile::copy does not overwrite, so an outdated file has to go first.
    existing.remove();
    if (!source.copy(path))
        return QString();
    // A file copied out of the Qt resources is read-only; with write permission a later call can
    // replace it.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
}

// Makes the card at first need and returns the same one afterwards, so its lists are read from the
// kit once. It starts without a parent: waitForSourcePrepared takes that as the sign that it has
// not been attached yet.
EnterroomSettingView *LiveRoomVC::testSettingView()
{
    if (m_testSettingView)
        return m_testSettingView;
    auto *card = new EnterroomSettingView(
        QRect(0, 0, DevicePanelRules::kPanelWidth, DevicePanelRules::kEnterPanelHeight));
    if (isTRTC) {
        // The two kits number devices differently. Here 0 is the microphone, 1 the speaker and 2
        // the camera; in the Agora branch 0 is the speaker, 1 the microphone and 3 the camera.
        // selectTestDevice depends on the same numbers. The shared instance is used because engine
        // may still be null.
        TXDeviceManager *manager = TRTCCloud::sharedInstance()->getDeviceManager();
        card->txMicList = manager->getDevicesList(0);
        card->txSpeakerList = manager->getDevicesList(1);
        card->txCameraList = manager->getDevicesList(2);
        card->loadDevicesFromTRTC();
    } else if (AgoraRtcEngineKit *kit = agoraEngine()) {
        card->agoraSpeakerList = kit->enumerateDevices(0);
        card->agoraMicList = kit->enumerateDevices(1);
        card->agoraCameraList = kit->enumerateDevices(3);
        card->loadDevicesFromAgora();
    } else {
        card->loadDevicesFromAgora();
    }
    card->setDelegate(this);
    m_testSettingView = card;
    return card;
}

// Puts the preview and then the card in place. The order matters: both are raised, and the card
// must come last to lie above the picture. Outside the test it does nothing, so the room's own
// layout stands.
void LiveRoomVC::placeTestSettingView()
{
    if (!deviceTestMode)
        return;
    // The teacher's picture fills the board, whatever the dock did.
    if (m_teacherIcon && m_teacherIcon->isForTestPreview) {
        m_teacherIcon->setGeometry(liveRoomBaseV()->geometry());
        m_teacherIcon->dragable = false;
        m_teacherIcon->show();
        m_teacherIcon->raise();
    }
    // The card has no parent before waitForSourcePrepared and again after
    // enterClassFromDeviceTest; in both states it is left alone.
    if (!m_testSettingView || m_testSettingView->parentWidget() != m_view)
        return;
    // Over the board, in the middle; the header stays free.
    const QRect board = liveRoomBaseV()->geometry();
    const QSize size = m_testSettingView->size();
    // With a board at x 0, y 50, sized 1000 by 400, and a card of 600 by 500, the centre is (499,
    // 249), so x is 199 and y would be -1, which is lifted to 30. A card wider than the board is
    // held at x 0 in the same way.
    const int x = board.center().x() - size.width() / 2;
    const int y = std::max(30, board.center().y() - size.height() / 2);
    m_testSettingView->move(std::max(0, x), y);
    m_testSettingView->raise();
}

// Dresses the room for the test: hides what belongs to the lesson, opens the devices and leaves
// the loading mask up until waitForSourcePrepared removes it. finishDeviceTest undoes these steps,
// so a view hidden here needs its counterpart there.
void LiveRoomVC::enterDeviceTestMode()
{
    if (timing().enterAtOnce) {
        // Tests of what follows the device test: the devices open and the
        // class is entered, no card.
        openLocalCamera();
        openLocalMicrophone();
        QPointer<LiveRoomVC> guard(this);
        // Left to the event loop so that the caller returns before the class is entered, as it
        // would with the card.
        QTimer::singleShot(0, this, [guard] {
            if (guard)
                guard->finishDeviceTest();
        });
        return;
    }
    // Set before the layout below, since placeTestSettingView and waitForSourcePrepared do nothing
    // without it.
    deviceTestMode = true;
    // The teacher's picture fills the board as the test preview.
    CameraIconView *tile = teacherIcon();
    tile->dragable = false;
    tile->isForTestPreview = true;
    // Read before the three are hidden, in the order finishDeviceTest reads them back. isVisibleTo
    // asks about the tile alone, so the answer holds even if the tile itself is not on screen yet.
    m_tileBarsShown = {tile->frameGraph()->isVisibleTo(tile), tile->micLogo()->isVisibleTo(tile),
        tile->nameL()->isVisibleTo(tile)};
    tile->frameGraph()->hide();
    tile->micLogo()->hide();
    tile->nameL()->hide();
    networkL()->hide();
    channelSymbol()->hide();
    timeTipL()->hide();
    settingButton()->hide();
    recordButton()->hide();
    // The tool bar on its select tool, out of sight past the board.
    if (LeftToolBtn *select = leftToolView()->buttonWithTag(0))
        leftToolView()->selectTool(select);
    leftToolExtendBtn()->hide();
    layoutRoomViews();

    checkCameraPermission();
    checkMicrophonePermission();
    loadingTipView()->show(RemindTipsType::normalAlert, QStringLiteral("硬件资源加载中...."));
    // The devices get prepareMs to open before the card names them. The call may find the room
    // closed or the test over, which waitForSourcePrepared checks first.
    DelayedCall::perform(this, QStringLiteral("waitForSourcePrepared"), timing().prepareMs,
        [this] { waitForSourcePrepared(); });
}

// There is no permission to ask for here: the devices are opened at once,
// and a device that cannot be opened (busy, gone) shows its alert when the
// media layer says so.
void LiveRoomVC::checkCameraPermission()
{
    openLocalCamera();
}

void LiveRoomVC::checkMicrophonePermission()
{
    openLocalMicrophone();
}

// Shows at most one alert for the camera (kind 0) and one for the microphone (other kinds),
// however often the failure is reported.
void LiveRoomVC::showDeviceOpenFailure(int kind)
{
    // A reference, so setting it below marks the member for the chosen device.
    bool &shown = kind == 0 ? m_cameraAlertShown : m_micAlertShown;
    if (shown || m_closed)
        return;
    shown = true;
    showAlert(view(),
        kind == 0 ? QStringLiteral("亲爱的用户您好，申请使用摄像头失败")
                  : QStringLiteral("亲爱的用户您好，申请使用麦克风失败"),
        {QStringLiteral("OK")});
}

// Brings up the card once the devices have had time to open, then starts the tests. The card must
// have its parent before layoutRoomViews, because placeTestSettingView passes over a card outside
// the room's view.
void LiveRoomVC::waitForSourcePrepared()
{
    if (m_closed || !deviceTestMode)
        return;
    hideMask();
    EnterroomSettingView *card = testSettingView();
    // Attaching and choosing the class mode happen once; a later call with the card in place goes
    // straight on to the tests.
    if (!card->parentWidget()) {
        // Raised over the board, beneath the mask; notices shown later come
        // above it.
        card->setParent(view());
        layoutRoomViews();
        card->show();
        card->raise();
        const bool focus = entity && entity->classMode.contains(QStringLiteral("FOCUS"));
        card->selectClassMode(focus);
    }
    // The camera the media layer opened is the one the card names.
    if (liveSettingV.currentCameraId && !liveSettingV.currentCameraId->isEmpty())
        for (const SelectItemModel &item : card->cameras)
            if (item.id == *liveSettingV.currentCameraId) {
                // Title and id change together: the title is what the teacher reads, the id what
                // finishDeviceTest passes on to the in-class panel.
                DeviceSettingPanel::setClosedTitle(card->cameraItemBtn(), item.title);
                card->cameraItemBtn()->id = item.id;
            }
    startMicrophoneTest();
    // Comes after the camera has been named, so that a camera switched off in the preferences ends
    // up with the disabled title instead of the device's.
    applyClosedCamera();
    startNetworkSpeedTest();
    if (delegate)
        delegate->setCloseButtonHidden(false);
    topAlertV()->showTips(
        QStringLiteral("为了获得更好的课堂体验，建议先佩戴好耳机，并打开摄像头和麦克风。"),
        QColor(0xFF, 0xFE, 0xFE), 12, 0);
    if (pref(PrefKeys::mirrorMode))
        card->setConvert(true);
}

// The level can arrive from a kit callback after the test has ended, hence both conditions.
void LiveRoomVC::feedTestMicrophoneLevel(int level)
{
    if (m_testSettingView && deviceTestMode)
        m_testSettingView->frameGraph()->setVolume(level);
}

// Follows the stored microphone choice. Closed means a disabled title, no level graph and a muted
// kit; open means unmuting and a test whose levels reach feedTestMicrophoneLevel. Without an
// engine just the card changes.
void LiveRoomVC::startMicrophoneTest()
{
    EnterroomSettingView *card = testSettingView();
    const bool closed = pref(PrefKeys::localMicClosed);
    if (closed) {
        DeviceSettingPanel::setClosedTitle(card->micItemBtn(), DeviceItems::disabledTitle);
        card->frameGraph()->hide();
        if (isTRTC && engine) {
            engine->stopLocalAudio();
            engine->muteLocalAudio(true);
        } else if (!isTRTC && m_agoraEngine) {
            m_agoraEngine->muteLocalAudioStream(true);
        }
        return;
    }
    card->frameGraph()->show();
    if (isTRTC) {
        if (!engine)
            return;
        engine->muteLocalAudio(false);
        engine->startLocalAudio(1);
        // The kit keeps the callback and may call it after the room is gone, so it holds a guarded
        // pointer rather than this.
        QPointer<LiveRoomVC> guard(this);
        engine->getDeviceManager()->startMicDeviceTest(300, [guard](int level) {
            if (guard)
                guard->feedTestMicrophoneLevel(level);
        });
        return;
    }
    // The S kit's level comes with its volume indication (the local user).
    if (AgoraRtcEngineKit *kit = agoraEngine())
        kit->startRecordingDeviceTest(300);
}

// Applies a stored "camera closed" to both card and kit. An open camera needs nothing here, since
// checkCameraPermission has already opened it.
void LiveRoomVC::applyClosedCamera()
{
    if (!pref(PrefKeys::localCameraClosed))
        return;
    DeviceSettingPanel::setClosedTitle(
        testSettingView()->cameraItemBtn(), DeviceItems::disabledTitle);
    if (isTRTC) {
        if (engine) {
            engine->stopLocalPreview();
            engine->muteLocalVideo(0, true);
        }
    } else if (m_agoraEngine) {
        m_agoraEngine->stopPreview();
        m_agoraEngine->enableLocalVideo(false);
        m_agoraEngine->muteLocalVideoStream(true);
    }
}

// Starts one measurement and books its result. The result is booked before the signature is looked
// at, so the card gets an answer after resultMs even when the signature request fails and no
// measurement starts.
void LiveRoomVC::startNetworkSpeedTest()
{
    if (!currentParam || m_closed)
        return;
    EnterroomSettingView *card = testSettingView();
    card->startNetworkTestAnimation();
    card->networkResultL()->clear();
    // Emptied for each run, so that qualities from an earlier try do not count in this one.
    qualityArr.clear();
    // A retry leaves an earlier result pending: both arrive.
    DelayedCall::perform(this, kNetworkResult, timing().resultMs, [this] { networkCheckResult(); });
    // Fewer than three characters count as no signature: an empty one or "ab" goes to the request
    // below, "abc" is used directly.
    if (currentParam->userSig.size() >= 3) {
        startKitSpeedTest();
        return;
    }
    // The media service lets no one measure without a signature.
    QPointer<LiveRoomVC> guard(this);
    HttpRequest::shared().getUserSig(
        [guard](const QVariant &) {
            // The request outlives this call; by the time it answers the room may be deleted,
            // closed or without its parameters.
            if (!guard || guard->m_closed || !guard->currentParam)
                return;
            // The signature is taken from the preferences, not from the reply. A stored value that
            // is not text becomes an empty signature, and the test is started with it all the
            // same.
            const QVariant sig = Preferences::shared().value(PrefKeys::kTXYSigId);
            guard->currentParam->userSig
                = sig.typeId() == QMetaType::QString ? sig.toString() : QString();
            guard->startKitSpeedTest();
        },
        [](const QVariant &) {});
}

// Hands the user's id and signature to the kit in use. currentParam is checked again because the
// start may come from the signature reply, some time after the first check.
void LiveRoomVC::startKitSpeedTest()
{
    if (!currentParam)
        return;
    if (isTRTC) {
        if (!engine) {
            // The test can be the first user of the engine. The delegate is set before the test
            // starts, so its reports have somewhere to go.
            engine = TRTCCloud::sharedInstance();
            engine->setDelegate(this);
        }
        engine->startSpeedTest(TRTCSpeedTestParams {
            currentParam->sdkAppId, currentParam->userId, currentParam->userSig});
        return;
    }
    if (AgoraRtcEngineKit *kit = agoraEngine()) {
        kit->setLastmileTestCredential(currentParam->userId, currentParam->userSig);
        kit->enableLastmileTest();
    }
}

// Runs when the delay ends, not when the kit reports, so qualityArr may still be empty at this
// point. What is shown is the best of the qualities gathered so far.
void LiveRoomVC::networkCheckResult()
{
    if (m_closed)
        return;
    EnterroomSettingView *card = testSettingView();
    delete card->timer.data();
    card->showNetworkQuality(DevicePanelRules::bestQuality(qualityArr));
}

// Applies a choice from the card: kind 0 is the camera, 1 the microphone, anything else the
// speaker. Camera and microphone are stored and switched on or off in the kit; for the speaker,
// enabled is ignored and the device is just set. All kinds end in a device report.
void LiveRoomVC::selectTestDevice(int kind, bool enabled, const QString &deviceId)
{
    Preferences &prefs = Preferences::shared();
    CameraIconView *tile = teacherIcon();
    if (kind == 0) {
        liveSettingV.currentCameraId = enabled ? deviceId : QString();
        // The preference says "closed", the reverse of enabled: choosing a camera stores false,
        // switching it off stores true. startMicrophoneTest and applyClosedCamera read these
        // values the next time.
        prefs.setBool(!enabled, PrefKeys::localCameraClosed);
        if (isTRTC) {
            if (engine) {
                if (enabled) {
                    // The device is chosen before the preview starts, so the first picture already
                    // comes from the new camera.
                    engine->getDeviceManager()->setCurrentDevice(2, deviceId);
                    tile->showTRTCView();
                    engine->startLocalPreview(tile->contentView()->sink());
                    engine->muteLocalVideo(0, false);
                } else {
                    engine->stopLocalPreview();
                    engine->muteLocalVideo(0, true);
                }
            }
        } else if (AgoraRtcEngineKit *kit = agoraEngine()) {
            if (enabled) {
                kit->setDevice(3, deviceId);
                kit->startPreview();
                kit->muteLocalVideoStream(false);
                kit->enableLocalVideo(true);
                // The canvas is bound first, since the check below looks at what the tile holds
                // afterwards.
                tile->bindAgoraCanvas(agoraLocalUid);
                if (tile->agoraCanvas)
                    kit->setupLocalVideo(tile->agoraCanvas);
            } else {
                kit->stopPreview();
                kit->enableLocalVideo(false);
                kit->muteLocalVideoStream(true);
            }
        }
    } else if (kind == 1) {
        liveSettingV.currentMicId = enabled ? deviceId : QString();
        prefs.setBool(!enabled, PrefKeys::localMicClosed);
        teacherIcon()->updateMicLogo(true, 1, 1, enabled ? 1 : 2);
        if (m_testSettingView)
            m_testSettingView->frameGraph()->setVisible(enabled);
        if (isTRTC) {
            if (engine) {
                TXDeviceManager *manager = engine->getDeviceManager();
                if (enabled) {
                    engine->muteLocalAudio(false);
                    manager->setCurrentDevice(0, deviceId);
                    engine->startLocalAudio(1);
                    QPointer<LiveRoomVC> guard(this);
                    manager->startMicDeviceTest(300, [guard](int level) {
                        if (guard)
                            guard->feedTestMicrophoneLevel(level);
                    });
                } else {
                    // The test goes first, then the capture beneath it, then the mute; switching
                    // on works the other way, with the mute lifted before capture and test begin.
                    manager->stopMicDeviceTest();
                    // Switched off means no capture at all, not only no test.
                    engine->stopLocalAudio();
                    engine->muteLocalAudio(true);
                }
            }
        } else if (AgoraRtcEngineKit *kit = agoraEngine()) {
            if (enabled) {
                kit->setDevice(1, deviceId);
                kit->muteLocalAudioStream(false);
                kit->startRecordingDeviceTest(300);
            } else {
                kit->stopRecordingDeviceTest();
                kit->muteLocalAudioStream(true);
            }
        }
    } else {
        if (isTRTC) {
            if (engine)
                engine->getDeviceManager()->setCurrentDevice(1, deviceId);
        } else if (AgoraRtcEngineKit *kit = agoraEngine()) {
            kit->setDevice(0, deviceId);
        }
    }
    m_neighbours.deviceReport->report(*this, 8);
}

// Brings one pair of values to two scales. TRTC gets them times ten, so a beauty of 0.5 becomes
// level 5, while Agora takes 0.5 as it is, with whitening as lightening and beauty as smoothness.
void LiveRoomVC::setTestBeauty(float beauty, float whitening)
{
    if (isTRTC) {
        TXBeautyManager *manager = TRTCCloud::sharedInstance()->getBeautyManager();
        manager->setBeautyStyle(1);
        manager->setBeautyLevel(beauty * 10);
        manager->setWhitenessLevel(whitening * 10);
    } else if (AgoraRtcEngineKit *kit = agoraEngine()) {
        AgoraBeautyOptions options;
        options.lighteningLevel = whitening;
        options.smoothnessLevel = beauty;
        kit->setBeautyEffectOptions(true, options);
    }
}

// Turns a fraction into a whole percentage, cut off and not rounded: 0.5 gives 50 and 0.755 gives
// 75. It is the microphone's volume, number 0 in one kit and 1 in the other.
void LiveRoomVC::setDeviceVolume(double volume)
{
    const int level = int(volume * 100);
    if (isTRTC) {
        if (engine)
            engine->getDeviceManager()->setCurrentDeviceVolume(level, 0);
    } else if (AgoraRtcEngineKit *kit = agoraEngine()) {
        kit->setDeviceVolume(1, level);
    }
}

// Plays the test sound through the kit. With TRTC the graph follows the reported level; otherwise
// it is set to a fixed 60 when the test starts.
void LiveRoomVC::startSpeakerTest()
{
    const QString path = testSoundPath();
    if (path.isEmpty())
        return;
    EnterroomSettingView *card = testSettingView();
    if (isTRTC) {
        if (!engine)
            return;
        QPointer<EnterroomSettingView> guard(card);
        engine->getDeviceManager()->startSpeakerDeviceTest(path, [guard](int level, bool) {
            if (guard)
                guard->speakerGraph()->setVolume(level);
        });
        return;
    }
    card->speakerGraph()->setVolume(60);
    if (AgoraRtcEngineKit *kit = agoraEngine())
        kit->startPlaybackDeviceTest(path);
}

void LiveRoomVC::setTestFocusMode(bool focus)
{
    if (m_testSettingView)
        m_testSettingView->selectClassMode(focus);
}

void LiveRoomVC::showModeSwitchFailure()
{
    // The outcome replaces the "switching" notice still showing.
    DJTipHUD::showInstead(QStringLiteral("切换模式失败"), view(), 2);
}

std::optional<QString> LiveRoomVC::lessonTableId() const
{
    return entity ? entity->tableId : std::nullopt;
}

QWidget *LiveRoomVC::noticeView()
{
    return view();
}

// The card's way into the class. The card is hidden and detached before finishDeviceTest lays out
// the room, yet it is kept, because its choices are still to be copied to the in-class panel.
void LiveRoomVC::enterClassFromDeviceTest()
{
    if (m_testSettingView) {
        m_testSettingView->hide();
        m_testSettingView->setParent(nullptr);
    }
    finishDeviceTest();
    // finishDeviceTest joins the room, and the room may be closed by the time it returns; the
    // tools are then left alone.
    if (m_closed)
        return;
    Global &global = Global::shared();
    // The cursor's hot spot is at the left edge, 17 pixels down. It is set before the pen is
    // selected.
    global.drawCursor = QCursor(global.image(), 0, 17);
    if (LeftToolBtn *pen = leftToolView()->buttonWithTag(1))
        leftToolView()->selectTool(pen);
    hideBoards();
}

// Ends the test and enters the class, with or without a card. The test flag goes first, then
// layout, tests, clock and join; the hidden views return last, after it is known that the room is
// still open.
void LiveRoomVC::finishDeviceTest()
{
    if (m_closed)
        return;
    // Cleared before any layout, or placeTestSettingView would stretch the teacher's tile over the
    // board again.
    deviceTestMode = false;
    CameraIconView *tile = teacherIcon();
    // The room's layout settings place the tiles, the teacher's back in the dock.
    applyRoomLayoutSettings();
    tile->dragable = true;
    // Ended before joinChannel, so that the tests no longer hold the devices or load the network
    // while the room is joined.
    stopDeviceTests();
    if (delegate)
        delegate->setCloseButtonHidden(false);
    loadingTipView()->show(RemindTipsType::enteringRoom, QStringLiteral("进入课室中..."));
    m_neighbours.lessonClock->start(*this);
    joinChannel();
    if (m_closed)
        return;
    // Without the card the tile never became a preview, so its bars are not touched. With it they
    // return as saved; a missing entry counts as shown.
    if (tile->isForTestPreview) {
        tile->isForTestPreview = false;
        tile->frameGraph()->setVisible(m_tileBarsShown.value(0, true));
        tile->micLogo()->setVisible(m_tileBarsShown.value(1, true));
        tile->nameL()->setVisible(m_tileBarsShown.value(2, true));
    }
    networkL()->show();
    channelSymbol()->show();
    timeTipL()->show();
    settingButton()->show();
    recordButton()->show();
    leftToolExtendBtn()->show();
    layoutRoomViews();
    // The in-class panel takes over the card's choices.
    if (m_testSettingView) {
        if (LiveSettingView *panel = liveSettingPanel()) {
            // Title and id travel together, so a device switched off on the card also reads as
            // disabled in the panel.
            const auto copy = [](SelectItemBtn *from, SelectItemBtn *to) {
                DeviceSettingPanel::setClosedTitle(to, from->text());
                to->id = from->id;
            };
            copy(m_testSettingView->cameraItemBtn(), panel->cameraItemBtn());
            copy(m_testSettingView->micItemBtn(), panel->micItemBtn());
            copy(m_testSettingView->louderItemBtn(), panel->louderItemBtn());
            panel->selectClassMode(Global::shared().focusMode);
            if (pref(PrefKeys::mirrorMode))
                panel->setConvert(true);
            panel->frameGraph()->setVisible(!pref(PrefKeys::localMicClosed));
        }
    }
    topAlertV()->hide();
    if (!Global::shared().isTempClass) {
        // A lesson may forbid recording; one that says nothing keeps the button.
        if (entity && entity->allowRecord)
            recordButton()->setVisible(*entity->allowRecord);
        uiManager()->setUpSubviews();
    }
}

// Stops every test without asking which were started. With no engine there is nothing to stop.
void LiveRoomVC::stopDeviceTests()
{
    if (isTRTC) {
        if (engine) {
            engine->stopSpeedTest();
            engine->getDeviceManager()->stopMicDeviceTest();
            engine->getDeviceManager()->stopSpeakerDeviceTest();
        }
    } else if (m_agoraEngine) {
        m_agoraEngine->disableLastmileTest();
        m_agoraEngine->stopPlaybackDeviceTest();
        m_agoraEngine->stopRecordingDeviceTest();
    }
}

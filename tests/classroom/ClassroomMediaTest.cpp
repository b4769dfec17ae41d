// The classroom's media side on the fake engine against the in-process
// stand-in: joining each channel's room, the kits' callbacks and error masks,
// the channel switch, leaving.
#include "api/HttpHandler.h"
#include "app/controls/SelectItemBtn.h"
#include "app/controls/SoundWaveView.h"
#include "app/notices/DJTipHUD.h"
#include "app/shell/Global.h"
#include "app/shell/WindowRegistry.h"
#include "classroom-service/routes/ServiceData.h"
#include "classroom/ClassroomNeighbours.h"
#include "classroom/ClassroomOpener.h"
#include "classroom/LiveRoomVC.h"
#include "classroom/LiveRoomWC.h"
#include "core/DelayedCall.h"
#include "core/Preferences.h"
#include "media/CameraIconView.h"
#include "panels/LiveRoomWindow.h"
#include "platform/rtc/FakeRtcEngine.h"
#include "platform/rtc/RtcEngineChoice.h"
#include "settings/devices/DevicePanelArt.h"
#include "settings/devices/LiveSettingView.h"
#include "signalling/MonitorSocket.h"
#include "signalling/ZelRoomSocket.h"
#include "signalling/ZelSocketMsgDispatch.h"

#include "ClassroomEnginesFixture.h"
#include "FailedReplies.h"
#include "HeldService.h"
#include "RequestsAnswered.h"
#include "TestSupport.h"

#include <QHostAddress>
#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

class ClassroomMediaTest : public ClassroomEnginesFixture
{
protected:
    void SetUp() override
    {
        ClassroomEnginesFixture::SetUp();
        teacherCode = ServiceData::of(stand.service()).teacher().userCode;
        useChannel(QStringLiteral("T"));
        RtcEngineChoice::setFactoryForTesting([this] {
            auto engine = std::make_unique<FakeRtcEngine>();
            engine->autoJoin = autoJoin;
            engine->refusedCredentials = refused;
            engine->onCall = [this](FakeRtcEngine &, const QString &line) { log.append(line); };
            return engine;
        });
        recordDeviceReports();
    }

    LiveRoomVC *open()
    {
        LiveRoomWC *wc = ClassroomFixture::open();
        return wc ? wc->relateContentVC() : nullptr;
    }

    static QString failMask(const QString &code)
    {
        return QStringLiteral("1 哎呀，进入课室失败了，请重新加载（") + code + QStringLiteral(")");
    }

    int requestsTo(const QString &path) { return int(stand.http().requestsTo(path).size()); }

    bool signallingEntered()
    {
        return waitUntil([&] {
            return server().enteredMembers(classId).contains(teacherId) && masks.endsWith("hidden")
                && masks.contains(QStringLiteral("4 同步课室中..."));
        });
    }

    qint64 teacherCode = 0;
    QStringList log;
    bool autoJoin = true;
    QStringList refused;
};

} // namespace

TEST_F(ClassroomMediaTest, TChannelFetchesTheSignatureEntersAndConnectsOnce)
{
    LiveRoomVC *vc = open();
    ASSERT_NE(vc, nullptr);
    ASSERT_TRUE(signallingEntered());
    // No stored signature: one is fetched, and the room entered with it.
    EXPECT_EQ(requestsTo("/live/tls/signDemo"), 1);
    const QString sig = Preferences::shared().value(PrefKeys::kTXYSigId).toString();
    ASSERT_FALSE(sig.isEmpty());
    const QStringList joins = fakeT()->callsStartingWith("join ");
    ASSERT_EQ(joins.size(), 1);
    EXPECT_EQ(joins[0],
        QStringLiteral("join T-%1 %2 %3").arg(vc->currentParam->roomId).arg(teacherId, sig));
    EXPECT_EQ(masks.mid(0, 4),
        (QStringList {"0 进入课室中...", "hidden", "2 开始连接...", "4 同步课室中..."}));
    EXPECT_EQ(server().receivedOf(1, 1).size(), 1);
    EXPECT_EQ(reports, (QList<int> {2}));
    // Camera and microphone on, sent, level reports every 300 ms.
    EXPECT_TRUE(fakeT()->localVideoOn());
    EXPECT_FALSE(fakeT()->videoMuted());
    EXPECT_TRUE(fakeT()->localAudioOn());
    EXPECT_FALSE(fakeT()->audioMuted());
    EXPECT_EQ(fakeT()->volumeInterval(), 300);
    EXPECT_EQ(fakeT()->previewSink(), vc->teacherIcon()->contentView()->sink());

    // Entering again (a reload) hides the mask but connects nothing more.
    vc->joinChannel();
    ASSERT_TRUE(waitUntil([&] { return fakeT()->callsStartingWith("join ").size() == 2; }));
    ASSERT_TRUE(sentSoFar());
    EXPECT_EQ(server().receivedOf(1, 1).size(), 1);
    EXPECT_EQ(reports, (QList<int> {2}));
}

TEST_F(ClassroomMediaTest, SChannelRequestsATokenForItsRoomAndJoinsWithTheUserCode)
{
    useChannel(QStringLiteral("S"));
    LiveRoomVC *vc = open();
    ASSERT_NE(vc, nullptr);
    ASSERT_TRUE(signallingEntered());
    const qint64 pid = *vc->classRoomDataEnity->classRoomInfoModel->pid;
    const auto tokens = stand.http().requestsTo("/live/agora/createRtcTokenAndUserInfo");
    ASSERT_EQ(tokens.size(), 1);
    EXPECT_EQ(tokens[0].json().value("userCode").toInteger(), teacherCode);
    EXPECT_EQ(tokens[0].json().value("classRoomId").toString(), QString::number(pid));
    EXPECT_EQ(requestsTo("/live/tls/signDemo"), 0);
    const QStringList joins = fakeS(vc)->callsStartingWith("join ");
    ASSERT_EQ(joins.size(), 1);
    EXPECT_EQ(joins[0],
        QStringLiteral("join S-%1 %2 %3")
            .arg(pid)
            .arg(teacherCode)
            .arg(Global::shared().agoraToken));
    EXPECT_EQ(Global::shared().agoraRoomId, QString::number(pid));
    EXPECT_EQ(Global::shared().agoraTokenRoomId, QString::number(pid));
    EXPECT_EQ(vc->agoraLocalUid, quint64(teacherCode));
    EXPECT_EQ(Global::shared().shareScreenUid, quint64(teacherCode) + 1);
    EXPECT_EQ(vc->agoraEngine()->appId(), QString::fromLatin1(AgoraRtcEngineKit::kDefaultAppId));
    EXPECT_TRUE(vc->agoraEngine()->logFile().endsWith("KVX_TXLog_T/AgoraRtcSDK.log"));
    EXPECT_EQ(server().receivedOf(1, 1).size(), 1);
    EXPECT_EQ(reports, (QList<int> {2}));
    EXPECT_EQ(fakeS(vc)->previewSink(), vc->teacherIcon()->agoraContentView()->sink());
    EXPECT_TRUE(vc->teacherIcon()->agoraContentView()->isVisibleTo(vc->teacherIcon()));

    // A rejoin in the same room reuses the token; another room asks anew.
    vc->joinChannel();
    ASSERT_TRUE(waitUntil([&] { return fakeS(vc)->callsStartingWith("join ").size() == 2; }));
    EXPECT_EQ(stand.http().requestsTo("/live/agora/createRtcTokenAndUserInfo").size(), 1);
    Global::shared().agoraTokenRoomId = QStringLiteral("12");
    vc->joinChannel();
    ASSERT_TRUE(waitUntil([&] { return fakeS(vc)->callsStartingWith("join ").size() == 3; }));
    EXPECT_EQ(stand.http().requestsTo("/live/agora/createRtcTokenAndUserInfo").size(), 2);
    EXPECT_EQ(server().receivedOf(1, 1).size(), 1);
    EXPECT_EQ(reports, (QList<int> {2}));
}

TEST_F(ClassroomMediaTest, RefusedJoinsShowTheFailureMaskAndReloadJoinsAgain)
{
    struct Case
    {
        bool trtc;
        const char *expected;
    };
    for (const Case c : {Case {true, "-100018"}, Case {false, "17"}}) {
        SCOPED_TRACE(c.trtc);
        masks.clear();
        useChannel(c.trtc ? QStringLiteral("T") : QStringLiteral("S"));
        autoJoin = false;
        LiveRoomVC *vc = open();
        ASSERT_NE(vc, nullptr);
        FakeRtcEngine *fake = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            fake = c.trtc ? fakeT() : fakeS(vc);
            return fake && fake->callsStartingWith("join ").size() == 1;
        }));
        fake->finishJoin(RtcErrors::kCredentialRefused);
        EXPECT_EQ(masks.last(), failMask(QString::fromLatin1(c.expected)));
        EXPECT_EQ(vc->loadingTipView()->myType(), RemindTipsType::enterRoomFail);
        EXPECT_EQ(server().receivedOf(1, 1).size(), 0);
        // The reload tries again (on T with a fresh signature).
        const int sigs = requestsTo("/live/tls/signDemo");
        vc->loadingTipView()->finalBtn()->click();
        ASSERT_TRUE(waitUntil([&] { return fake->callsStartingWith("join ").size() == 2; }));
        EXPECT_EQ(requestsTo("/live/tls/signDemo"), sigs + (c.trtc ? 1 : 0));
        fake->finishJoin(1);
        ASSERT_TRUE(signallingEntered());
        EXPECT_EQ(reports, (QList<int> {2}));
        reports.clear();
        vc->delegate->window()->close();
        ASSERT_TRUE(waitUntil([&] { return !WindowRegistry::shared().isClassroomOpen(); }));
        server().clearReceived();
    }
}

TEST_F(ClassroomMediaTest, MissingCredentialsEndInTheFailureMaskNotInSilence)
{
    // A negative user code, a missing room id: the mask with a code, no token.
    autoJoin = false;
    useChannel(QStringLiteral("S"));
    LiveRoomVC *vc = open();
    ASSERT_NE(vc, nullptr);
    ASSERT_TRUE(
        waitUntil([&] { return fakeS(vc) && !fakeS(vc)->callsStartingWith("join ").isEmpty(); }));
    auto entry = std::make_shared<ClassRoomDataEntity>(*vc->classRoomDataEnity);
    QJsonArray codes {QJsonObject {{"userId", teacherId}, {"userCode", -5}}};
    entry->arrangementInfoModel->userCodeList = codes;
    vc->classRoomDataEnity = entry;
    stand.http().clearRequests();
    vc->joinChannel();
    EXPECT_EQ(masks.last(), failMask("-3004"));
    codes = {QJsonObject {{"userId", teacherId}, {"userCode", 7}}};
    entry->arrangementInfoModel->userCodeList = codes;
    entry->classRoomInfoModel->pid.reset();
    vc->joinChannel();
    EXPECT_EQ(masks.last(), failMask("-3003"));
    ASSERT_TRUE(requestsAnswered());
    EXPECT_EQ(requestsTo("/live/agora/createRtcTokenAndUserInfo"), 0);

    // On T without a stored user id: the mask, no signature request.
    vc->isTRTC = true;
    vc->currentParam->userSig.clear();
    Preferences::shared().setValue(QVariant(), PrefKeys::userId);
    vc->joinChannel();
    EXPECT_EQ(masks.last(), failMask("-3001"));
    ASSERT_TRUE(requestsAnswered());
    EXPECT_EQ(requestsTo("/live/tls/signDemo"), 0);
    Preferences::shared().setValue(teacherId, PrefKeys::userId);

    // A signature reply without "sig": the mask again, and its reload asks anew.
    stand.http().script(
        "GET", "/live/tls/signDemo", StandInReply::success(QJsonObject {{"expire", 1}}));
    DJTipHUD::dismiss();
    vc->joinChannel();
    ASSERT_TRUE(waitUntil([&] { return masks.last() == failMask("-3002"); }));
    // The network answered: no notice blames it.
    EXPECT_FALSE(DJTipHUD::instance()->displaying());
    vc->loadingTipView()->finalBtn()->click();
    ASSERT_TRUE(waitUntil([&] { return requestsTo("/live/tls/signDemo") == 2; }));
}

TEST_F(ClassroomMediaTest, TKitCallbacksDriveTilesMasksAndFigures)
{
    LiveRoomVC *vc = open();
    ASSERT_NE(vc, nullptr);
    ASSERT_TRUE(signallingEntered());
    auto *student = new CameraIconView;
    student->setUpSubviews(QRectF());
    student->uid = QStringLiteral("s1");
    vc->cameraIcons.append(student);
    FakeRtcEngine *fake = fakeT();
    RtcEngineObserver *kit = fake->observer();
    ASSERT_NE(kit, nullptr);

    // Errors: only the listed codes show, message then code.
    struct ErrorCase
    {
        int code;
        const char *message;
        const char *shown; // null: nothing shown
    };
    const ErrorCase errors[]
        = {{-1301, "camera ", "camera -1301"}, {-1320, "x", nullptr}, {-1310, "x", nullptr},
            {-1322, "", "-1322"}, {-1316, "mic", "mic-1316"}, {-1300, "x", nullptr}};
    for (const ErrorCase &e : errors) {
        masks.clear();
        kit->engineError(e.code, QString::fromUtf8(e.message));
        EXPECT_EQ(masks,
            e.shown ? QStringList {QStringLiteral("8 音视频错误:") + QString::fromUtf8(e.shown)}
                    : QStringList())
            << e.code;
    }

    // Remote video into the student's tile; the teacher's own id starts none.
    kit->engineRemoteVideoAvailable("s1", true);
    EXPECT_EQ(fake->remoteSink("s1"), student->contentView()->sink());
    kit->engineRemoteVideoAvailable(teacherId, true);
    EXPECT_EQ(fake->callsStartingWith("startRemoteVideo ").size(), 1);
    fake->remoteSink("s1")->pushFrame(QImage(32, 24, QImage::Format_RGB32));
    ASSERT_TRUE(waitUntil([&] { return student->contentView()->hasFrame(); }));
    kit->engineRemoteVideoAvailable("s1", false);
    EXPECT_EQ(fake->callsStartingWith("stopRemoteVideo s1").size(), 1);
    ASSERT_TRUE(waitUntil([&] { return !student->contentView()->hasFrame(); }));
    kit->engineRemoteUserLeft("s1");
    EXPECT_EQ(fake->callsStartingWith("stopRemoteVideo s1").size(), 2);

    // Levels: the student's bar follows its microphone state.
    student->updateMicLogo(true, 1, 1, 2); // on stage, microphone off
    kit->engineVolumes({{QString(), 40}, {"s1", 50}});
    EXPECT_TRUE(student->frameGraph()->waveLayerFrame().height() > 0);
    EXPECT_EQ(student->micOnUse, false);

    // Statistics and quality; 6 keeps the last figure.
    kit->engineStatistics({120, 33});
    EXPECT_EQ(vc->delayRt, 120u);
    EXPECT_EQ(vc->cpu, 33u);
    kit->engineNetworkQuality(4);
    EXPECT_EQ(vc->sdkAVNetwork, SDKNetworkStatus::bad);
    kit->engineNetworkQuality(6);
    EXPECT_EQ(vc->sdkAVNetwork, SDKNetworkStatus::bad);
}

TEST_F(ClassroomMediaTest, AStudentsMeterFollowsEveryLevelReceived)
{
    LiveRoomVC *vc = open();
    ASSERT_NE(vc, nullptr);
    ASSERT_TRUE(signallingEntered());
    // A student whose video arrived: microphone on, level shown.
    RtcEngineObserver *kit = fakeT()->observer();
    ASSERT_NE(kit, nullptr);
    kit->engineRemoteUserJoined(QStringLiteral("s1"));
    kit->engineRemoteVideoAvailable(QStringLiteral("s1"), true);
    CameraIconView *student = vc->tileForUid(QStringLiteral("s1"));
    ASSERT_NE(student, nullptr);
    SoundWaveView *meter = student->frameGraph();
    // A voice rising and falling, report after report: the bar is the
    // latest level every time, drawn where it is.
    for (const int level : {10, 80, 35, 100, 0, 60}) {
        kit->engineVolumes({{QString(), 20}, {QStringLiteral("s1"), level}});
        EXPECT_DOUBLE_EQ(meter->waveLayerFrame().height(), meter->height() * level / 100.0)
            << level;
        // Drawn: a bar below the level shows green, one above it does not.
        const QImage drawn = meter->grab().toImage();
        const int litRows = int(
            std::count_if(meter->bars().begin(), meter->bars().end(), [&](const QRectF &bar) {
                const QPoint centre(int(bar.center().x()), meter->height() - int(bar.center().y()));
                return drawn.pixelColor(centre).green() > 150;
            }));
        EXPECT_EQ(litRows,
            std::count_if(meter->bars().begin(), meter->bars().end(),
                [&](const QRectF &bar) {
                    return bar.center().y() < meter->height() * level / 100.0;
                }))
            << level;
    }
}

TEST_F(ClassroomMediaTest, SKitCallbacksMakeTilesBindVideoAndReportDevices)
{
    useChannel(QStringLiteral("S"));
    LiveRoomVC *vc = open();
    ASSERT_NE(vc, nullptr);
    ASSERT_TRUE(signallingEntered());
    FakeRtcEngine *fake = fakeS(vc);
    RtcEngineObserver *kit = fake->observer();
    const auto &data = ServiceData::of(stand.service());
    const qint64 code = data.teacher().userCode + 3; // a student's (even) code
    const std::optional<QJsonObject> user = data.userByCode(code);
    ASSERT_TRUE(user);
    const QString userId = user->value("userId").toString();

    // The own uid and the share uid make nothing.
    stand.http().clearRequests();
    kit->engineRemoteUserJoined(QString::number(vc->agoraLocalUid));
    kit->engineRemoteUserJoined(QString::number(Global::shared().shareScreenUid));
    ASSERT_TRUE(requestsAnswered());
    EXPECT_EQ(requestsTo("/live/user/userCode/getDetailByUserCode"), 0);

    // A student: looked up, a tile made and its video bound.
    const int tiles = int(vc->cameraIcons.size());
    kit->engineRemoteUserJoined(QString::number(code));
    ASSERT_TRUE(waitUntil([&] { return vc->cameraIcons.size() == tiles + 1; }));
    CameraIconView *tile = vc->cameraIcons.last();
    EXPECT_EQ(tile->uid, userId);
    EXPECT_EQ(tile->wid, QStringLiteral("camera_") + userId);
    EXPECT_EQ(tile->agoraUid, quint64(code));
    EXPECT_TRUE(tile->sdkStatus);
    EXPECT_EQ(fake->remoteSink(QString::number(code)), tile->agoraContentView()->sink());
    // A second report for the bound uid asks nothing.
    kit->engineRemoteUserJoined(QString::number(code));
    ASSERT_TRUE(requestsAnswered());
    EXPECT_EQ(requestsTo("/live/user/userCode/getDetailByUserCode"), 1);

    // Video stops: the canvas lets go; starts again: bound and set up anew.
    kit->engineRemoteVideoAvailable(QString::number(code), false);
    EXPECT_FALSE(tile->agoraCanvas->view);
    EXPECT_FALSE(fake->remoteSink(QString::number(code)));
    kit->engineRemoteVideoAvailable(QString::number(code), true);
    EXPECT_EQ(fake->remoteSink(QString::number(code)), tile->agoraContentView()->sink());
    // An odd uid (a share) changes nothing.
    const int calls = int(fake->calls.size());
    kit->engineRemoteVideoAvailable(QString::number(code + 1), true);
    EXPECT_EQ(fake->calls.size(), calls);
    kit->engineRemoteUserLeft(QString::number(code));
    EXPECT_FALSE(tile->sdkStatus);

    // A device plugged in: lists refreshed and the report with 8, at once.
    int loaded = 0;
    vc->onDevicesLoaded = [&](const LiveRoomVC::DeviceLists &) { ++loaded; };
    kit->engineDeviceChanged(RtcDeviceKind::camera, "cam9", 1);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(reports, (QList<int> {2, 8}));
    kit->engineDeviceChanged(RtcDeviceKind::camera, "cam9", 0);
    EXPECT_EQ(reports, (QList<int> {2, 8}));
}

TEST_F(ClassroomMediaTest, ServerSwitchChangesRoomOnceLiveAndFromHistory)
{
    LiveRoomVC *vc = open();
    ASSERT_NE(vc, nullptr);
    ASSERT_TRUE(signallingEntered());
    ZelRoomSocket &socket = ZelRoomSocket::sharedSocket();
    log.clear();

    // History saying T while on T: nothing.
    ProtoMsg::SwitchChannelHistory history;
    history.set_type(ProtoMsg::CHANNEL_TYPE_TRTC);
    vc->channelControlList(socket, &history);
    EXPECT_TRUE(log.isEmpty());

    // Live switch to S, twice: the T room is left once, one reopening 2 s later.
    ProtoMsg::SwitchChannel toS;
    toS.set_type(ProtoMsg::CHANNEL_TYPE_AGORA);
    vc->receiveSwitchChannel(socket, &toS);
    vc->receiveSwitchChannel(socket, &toS);
    EXPECT_EQ(log.count("leave"), 1);
    EXPECT_FALSE(vc->isTRTC);
    EXPECT_EQ(Global::shared().channelKey, QStringLiteral("S"));
    EXPECT_EQ(vc->currentParam->userSig, QString());
    EXPECT_EQ(DelayedCall::pendingCount(vc, "openLocalDevices"), 1);
    ASSERT_TRUE(
        waitUntil([&] { return fakeS(vc) && !fakeS(vc)->callsStartingWith("join S-").isEmpty(); }));
    EXPECT_EQ(vc->channelSymbol()->text(), QStringLiteral("S"));
    EXPECT_EQ(vc->channelSymbol()->toolTip(), QStringLiteral("当前通道S"));
    EXPECT_TRUE(fakeS(vc)->localVideoOn());
    ASSERT_TRUE(sentSoFar() && requestsAnswered());
    // No second signalling connection, no second report.
    EXPECT_EQ(server().receivedOf(1, 1).size(), 1);
    EXPECT_EQ(reports, (QList<int> {2}));

    // Back to T from the history: a fresh signature, the T room again.
    const int sigs = requestsTo("/live/tls/signDemo");
    history.set_type(ProtoMsg::CHANNEL_TYPE_TRTC);
    vc->channelControlList(socket, &history);
    EXPECT_TRUE(vc->isTRTC);
    EXPECT_EQ(vc->agoraEngine(), nullptr); // left and released
    ASSERT_TRUE(waitUntil([&] { return fakeT()->callsStartingWith("join T-").size() == 2; }));
    EXPECT_EQ(requestsTo("/live/tls/signDemo"), sigs + 1);
    EXPECT_EQ(vc->channelSymbol()->text(), QStringLiteral("T"));
    EXPECT_EQ(server().receivedOf(1, 1).size(), 1);
    EXPECT_EQ(reports, (QList<int> {2}));
}

TEST_F(ClassroomMediaTest, SwitchDevicesChoiceSurvivesAndSwitchedOffStaysOff)
{
    LiveRoomVC *vc = open();
    ASSERT_NE(vc, nullptr);
    ASSERT_TRUE(signallingEntered());
    // The microphone switched off in a panel, a camera chosen.
    vc->liveSettingV.currentMicId = QString();
    vc->liveSettingV.currentCameraId = QStringLiteral("cam2");
    ProtoMsg::SwitchChannel toS;
    toS.set_type(ProtoMsg::CHANNEL_TYPE_AGORA);
    RtcEngineChoice::setFactoryForTesting([this] {
        auto engine = std::make_unique<FakeRtcEngine>();
        engine->deviceLists[RtcDeviceKind::camera] = {{"cam1", "A"}, {"cam2", "B"}};
        engine->deviceLists[RtcDeviceKind::microphone] = {{"mic1", "M"}};
        engine->onCall = [this](FakeRtcEngine &, const QString &line) { log.append(line); };
        return engine;
    });
    vc->receiveSwitchChannel(ZelRoomSocket::sharedSocket(), &toS);
    ASSERT_TRUE(
        waitUntil([&] { return fakeS(vc) && !fakeS(vc)->callsStartingWith("join S-").isEmpty(); }));
    FakeRtcEngine *fake = fakeS(vc);
    EXPECT_EQ(vc->liveSettingV.currentCameraId, QStringLiteral("cam2"));
    EXPECT_EQ(fake->currentDevice(RtcDeviceKind::camera), QStringLiteral("cam2"));
    EXPECT_EQ(vc->liveSettingV.currentMicId, QString());
    EXPECT_FALSE(fake->localAudioOn());
    // The device lists: the chosen camera first.
    ASSERT_EQ(vc->deviceLists.cameras.size(), 2);
    EXPECT_EQ(vc->deviceLists.cameras[0].deviceId, QStringLiteral("cam2"));
    EXPECT_EQ(vc->deviceLists.cameras[1].deviceId, QStringLiteral("cam1"));
    // The settings panel names what runs: the chosen camera, no microphone.
    LiveSettingView *panel = vc->liveSettingPanel();
    EXPECT_EQ(panel->cameraItemBtn()->text(), QStringLiteral("B"));
    EXPECT_EQ(panel->cameraItemBtn()->id, QStringLiteral("cam2"));
    EXPECT_EQ(panel->micItemBtn()->text(), QStringLiteral("禁用"));
    // Devices on again: the microphone in use is named as well.
    vc->liveSettingV.currentMicId = QStringLiteral("mic1");
    fake->observer()->engineDeviceChanged(RtcDeviceKind::microphone, "mic1", 1);
    EXPECT_EQ(panel->micItemBtn()->text(), QStringLiteral("M"));
    EXPECT_EQ(panel->cameraItemBtn()->text(), QStringLiteral("B"));
}

TEST_F(ClassroomMediaTest, TeacherSwitchRequestCarriesTheChosenChannel)
{
    LiveRoomVC *vc = open();
    ASSERT_NE(vc, nullptr);
    ASSERT_TRUE(signallingEntered());
    Global::shared().isTempClass = true;
    vc->switchMediaChannel(false);
    ASSERT_TRUE(waitUntil([&] { return requestsTo("/live/tempclassroom/updateChannel") == 1; }));
    const auto r = stand.http().requestsTo("/live/tempclassroom/updateChannel")[0];
    EXPECT_EQ(r.form().queryItemValue("channelKey"), QStringLiteral("S"));
    EXPECT_EQ(Global::shared().channelKey, QStringLiteral("T"));
    EXPECT_TRUE(vc->isTRTC);
    Global::shared().isTempClass = false;
    vc->switchMediaChannel(false);
    ASSERT_TRUE(waitUntil([&] { return requestsTo("/live/channel/updateChannelByArrId") == 1; }));
    EXPECT_EQ(
        stand.http().requestsTo("/live/channel/updateChannelByArrId")[0].json().value("channelKey"),
        QStringLiteral("S"));
    EXPECT_EQ(Global::shared().channelKey, QStringLiteral("T"));
}

// A switch the service does not answer in time is told as unknown, never as
// failed: the stalled service switches once it runs again, the room moves
// everybody, and that is what she is told.
TEST_F(ClassroomMediaTest, AnUnansweredSwitchIsToldUnknownThenWhatTheRoomHolds)
{
    LiveRoomVC *vc = open();
    ASSERT_NE(vc, nullptr);
    ASSERT_TRUE(signallingEntered());
    ASSERT_TRUE(vc->isTRTC);
    ServiceData::of(stand.service()).channelChangeMovesRoom = true;
    const auto told = [] { return DJTipHUD::instance()->label()->text(); };
    // The settings panel open beside it shows the channel the room holds.
    LiveSettingView *panel = vc->liveSettingPanel();
    ASSERT_NE(panel->channelSBtn(), nullptr);
    {
        HeldService held(
            stand.http(), QStringLiteral("/live/channel/updateChannelByArrId"), vc->view());
        vc->switchMediaChannel(false);
        ASSERT_TRUE(waitUntil([&] { return told() == QStringLiteral("通道是否已切换待确认"); }))
            << told().toStdString();
        EXPECT_TRUE(vc->isTRTC);
    }
    EXPECT_TRUE(waitUntil([&] {
        return !vc->isTRTC && told() == QStringLiteral("切换成功，当前为通道S");
    })) << told().toStdString();
    EXPECT_EQ(DevicePanelArt::imageName(panel->channelSBtn()), "classModeBtn_Selected");
    EXPECT_EQ(DevicePanelArt::imageName(panel->channelTBtn()), "classModeBtn2");
    ServiceData::of(stand.service()).channelChangeMovesRoom = false;
}

// Only a switch the service did not answer is told as unknown; an error
// status or a refusal, with its words or without, is a refusal.
TEST_F(ClassroomMediaTest, ASwitchIsToldUnknownOnlyWhenTheServiceDidNotAnswer)
{
    LiveRoomVC *vc = open();
    ASSERT_NE(vc, nullptr);
    ASSERT_TRUE(signallingEntered());
    const auto told = [] {
        auto *hud = DJTipHUD::instance();
        return hud->displaying() ? hud->label()->text() : QString();
    };
    for (const FailedReply &r : kFailedReplies) {
        DJTipHUD::dismiss();
        scriptFailedReply(stand.http(), "POST", "/live/channel/updateChannelByArrId", r);
        vc->switchMediaChannel(false);
        const QString want
            = r.unanswered ? QStringLiteral("通道是否已切换待确认") : QStringLiteral("切换失败");
        EXPECT_TRUE(waitUntil([&] { return told() == want; }))
            << r.name << ": " << told().toStdString();
        ASSERT_TRUE(requestsAnswered());
        EXPECT_TRUE(vc->isTRTC) << r.name;
        stand.http().clearScripts();
    }
}

// A switch whose answer is lost while the room is away is told over the
// room's mask, which would hide it, and over the room when the mask goes.
TEST_F(ClassroomMediaTest, ASwitchToldWhileTheRoomIsAwayShowsOverItsMask)
{
    LiveRoomVC *vc = open();
    ASSERT_NE(vc, nullptr);
    ASSERT_TRUE(signallingEntered());
    QWidget *mask = vc->loadingTipView();
    DJTipHUD *hud = DJTipHUD::instance();
    const auto told = [hud] { return hud->displaying() ? hud->label()->text() : QString(); };
    // Seen: on screen and not beneath the mask.
    const auto seen = [&] {
        if (!hud->isVisible())
            return false;
        if (!mask->isVisible() || mask->isAncestorOf(hud))
            return true;
        const QObjectList order = mask->parentWidget()->children();
        return hud->parentWidget() == mask->parentWidget()
            && order.indexOf(hud) > order.indexOf(mask);
    };
    const quint16 port = server().port();
    HeldService held(
        stand.http(), QStringLiteral("/live/channel/updateChannelByArrId"), vc->view());
    server().close();
    ASSERT_TRUE(waitUntil([&] { return masks.contains(QStringLiteral("5 重连中...")); }));
    vc->switchMediaChannel(false);
    ASSERT_TRUE(waitUntil([&] { return told() == QStringLiteral("通道是否已切换待确认"); }))
        << told().toStdString();
    EXPECT_TRUE(mask->isVisible());
    EXPECT_TRUE(seen());

    masks.clear();
    ASSERT_EQ(server().listen(QHostAddress::LocalHost, port), port);
    ASSERT_TRUE(waitUntil([&] { return masks.endsWith(QStringLiteral("hidden")); }));
    EXPECT_TRUE(told() == QStringLiteral("通道是否已切换待确认")
        || told().startsWith(QStringLiteral("切换失败，当前仍为")))
        << told().toStdString();
    EXPECT_TRUE(seen());
}

TEST_F(ClassroomMediaTest, LeavingLeavesTheRoomAndLateCredentialsJoinNothing)
{
    useChannel(QStringLiteral("S"));
    LiveRoomVC *vc = open();
    ASSERT_NE(vc, nullptr);
    ASSERT_TRUE(signallingEntered());
    QPointer<LiveRoomVC> guard(vc);
    log.clear();
    vc->closeWindow(QVariant());
    EXPECT_EQ(log.count("leave"), 1);
    EXPECT_TRUE(log.contains("stopLocalVideo"));
    EXPECT_TRUE(Global::shared().agoraToken.isEmpty());
    // A token or signature arriving now joins nothing.
    log.clear();
    vc->joinAgoraWithToken(QStringLiteral("006late"), teacherCode, 5);
    vc->enterTRTCRoom();
    vc->joinChannel();
    ASSERT_TRUE(requestsAnswered());
    EXPECT_TRUE(log.filter("join").isEmpty()) << log.join(", ").toStdString();
}

// The service restarted mid-lesson takes the media room with the room: once
// the room lets the classroom in again it joins its media room again (the T
// kit on a fresh signature, the S kit on its room's token). A room that only
// lost its connection leaves the media room alone.
class ClassroomMediaRejoinTest : public ClassroomMediaTest,
                                 public ::testing::WithParamInterface<const char *>
{
protected:
    // The room drops the classroom and lets it in again.
    bool roomBack()
    {
        const qsizetype readies = actions().count(QStringLiteral("ready"));
        const quint16 port = server().port();
        server().close();
        if (!waitUntil([&] { return masks.endsWith(QStringLiteral("5 重连中...")); }))
            return false;
        server().listen(QHostAddress::LocalHost, port);
        return waitUntil([&] {
            return actions().count(QStringLiteral("ready")) > readies
                && masks.endsWith(QStringLiteral("hidden"));
        });
    }
};

TEST_P(ClassroomMediaRejoinTest, TheRoomsReentryAfterTheMediaServiceWasLostJoinsTheMediaRoomAgain)
{
    const QString channel = QString::fromLatin1(GetParam());
    useChannel(channel);
    LiveRoomVC *vc = open();
    ASSERT_NE(vc, nullptr);
    ASSERT_TRUE(signallingEntered());
    FakeRtcEngine *engine = fake(vc);
    ASSERT_TRUE(engine);

    ASSERT_TRUE(roomBack());
    ASSERT_TRUE(sentSoFar());
    ASSERT_EQ(engine->callsStartingWith("join ").size(), 1);

    const int signatures = requestsTo("/live/tls/signDemo");
    const int tokens = requestsTo("/live/agora/createRtcTokenAndUserInfo");
    const QString firstJoin = engine->callsStartingWith("join ").first();
    engine->leave();
    engine->observer()->engineConnectionLost();
    ASSERT_TRUE(roomBack());
    ASSERT_TRUE(waitUntil([&] { return engine->callsStartingWith("join ").size() == 2; }));
    ASSERT_TRUE(waitUntil([&] { return engine->isJoined(); }));
    const QString again = engine->callsStartingWith("join ").last();
    EXPECT_EQ(again.section(' ', 0, 2), firstJoin.section(' ', 0, 2)) << "the same room";
    if (channel == QLatin1String("T")) {
        EXPECT_EQ(requestsTo("/live/tls/signDemo"), signatures + 1);
        EXPECT_EQ(
            again.section(' ', 3), Preferences::shared().value(PrefKeys::kTXYSigId).toString());
    } else {
        EXPECT_EQ(requestsTo("/live/agora/createRtcTokenAndUserInfo"), tokens);
        EXPECT_EQ(again, firstJoin);
    }
    EXPECT_EQ(server().receivedOf(1, 1).size(), 3) << "a login for each connection of the room";
}

// The service gone with its media service (the stand-in killed): the media
// service's loss, told after the room's, leaves the mask telling of the
// reconnection over the whole room below the header until the room lets the
// classroom in again.
TEST_P(ClassroomMediaRejoinTest, TheMediaServiceLostWithTheRoomLeavesTheReconnectingMaskUp)
{
    useChannel(QString::fromLatin1(GetParam()));
    LiveRoomVC *vc = open();
    ASSERT_NE(vc, nullptr);
    ASSERT_TRUE(signallingEntered());
    FakeRtcEngine *engine = fake(vc);
    ASSERT_TRUE(engine);
    LiveRoomMaskTipView *mask = vc->loadingTipView();

    const quint16 port = server().port();
    server().close();
    ASSERT_TRUE(waitUntil([&] { return masks.endsWith(QStringLiteral("5 重连中...")); }));
    engine->leave();
    engine->observer()->engineConnectionLost();
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_TRUE(masks.endsWith(QStringLiteral("5 重连中..."))) << masks.join(", ").toStdString();
    EXPECT_TRUE(mask->isVisible());
    QWidget *root = vc->view();
    EXPECT_EQ(mask->geometry(), QRect(0, 30, root->width(), root->height() - 30));
    // (A notice may stand in the middle, above it.)
    const QRect area = mask->geometry();
    for (const QPoint at : {area.topLeft() + QPoint(5, 5), area.bottomRight() - QPoint(5, 5),
             area.topLeft() + QPoint(area.width() / 4, area.height() / 4)}) {
        QWidget *top = root->childAt(at);
        EXPECT_TRUE(top == mask || mask->isAncestorOf(top))
            << (top ? top->metaObject()->className() : "nothing");
    }

    ASSERT_EQ(server().listen(QHostAddress::LocalHost, port), port);
    ASSERT_TRUE(waitUntil([&] {
        return masks.endsWith(QStringLiteral("hidden"))
            && server().enteredMembers(classId).contains(teacherId);
    }));
    EXPECT_FALSE(mask->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Channels, ClassroomMediaRejoinTest, ::testing::Values("T", "S"));

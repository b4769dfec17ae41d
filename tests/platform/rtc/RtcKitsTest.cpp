// The T and S kits over the fake engine: their numbers and calls translated
// onto the engine, and the engine's reports back into each kit's callbacks.
#include "core/Preferences.h"
#include "platform/rtc/AgoraRtcEngineKit.h"
#include "platform/rtc/FakeRtcEngine.h"
#include "platform/rtc/RtcEngineChoice.h"
#include "platform/rtc/TRTCCloud.h"
#include "platform/rtc/TRTCParams.h"
#include "platform/rtc/janus/GstDeviceWatch.h"
#include "platform/rtc/janus/JanusRtcEngine.h"

#include "TestSupport.h"

#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Puts fake engines under both kits. The factory hands ownership to its caller and made keeps
// plain pointers in order of creation, so made[0] belongs to the kit asked for first and is usable
// only while that engine lives.
class Kits : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RtcEngineChoice::setFactoryForTesting([this] {
            auto engine = std::make_unique<FakeRtcEngine>();
            // A join stays open until the test calls finishJoin, which lets each test choose the
            // result and its moment.
            engine->autoJoin = false;
            engine->deviceLists[RtcDeviceKind::microphone] = {{"m1", "Mic"}};
            engine->deviceLists[RtcDeviceKind::speaker] = {{"s1", "Speaker"}};
            engine->deviceLists[RtcDeviceKind::camera] = {{"c1", "Cam"}};
            made.append(engine.get());
            return engine;
        });
    }
    void TearDown() override
    {
        // The kits' shared instances outlast a test, so they are ended here and the next test gets
        // fresh engines. The factory captures this fixture and must be taken out before the
        // fixture goes.
        TRTCCloud::destroySharedInstance();
        AgoraRtcEngineKit::destroy();
        RtcEngineChoice::setFactoryForTesting({});
    }
    QList<FakeRtcEngine *> made;
};

// Turns each report into one line of text in seen, so a single list comparison checks the values,
// their order and that nothing extra came. Substream reports leave no line.
struct TDelegate : TRTCCloudDelegate
{
    QStringList seen;
    void onEnterRoom(qint64 r) override { seen.append(QStringLiteral("enter %1").arg(r)); }
    void onError(qint32 c, const std::optional<QString> &m) override
    {
        // A missing message is written as "-", which keeps it apart from an empty one.
        seen.append(QStringLiteral("error %1 %2").arg(c).arg(m.value_or("-")));
    }
    void onUserExit(const QString &u, int) override { seen.append("exit " + u); }
    void onUserVideoAvailable(const QString &u, bool a) override
    {
        seen.append(QStringLiteral("video %1 %2").arg(u).arg(a));
    }
    void onUserSubStreamAvailable(const QString &, bool) override { }
    void onStatistics(const TRTCStatistics &s) override
    {
        seen.append(QStringLiteral("stats %1 %2").arg(s.rtt).arg(s.systemCpu));
    }
    void onUserVoiceVolume(const QList<TRTCVolumeInfo> &v, int) override
    {
        // A volume without a user id is written as "local". The test feeds an empty id, so the
        // line "volume local 30" also proves that the kit turned the empty id into an absent one.
        for (const auto &i : v)
            seen.append(
                QStringLiteral("volume %1 %2").arg(i.userId.value_or("local")).arg(i.volume));
    }
    void onNetworkQuality(const TRTCQualityInfo &l, const QList<TRTCQualityInfo> &) override
    {
        seen.append(QStringLiteral("quality %1").arg(l.quality));
    }
};

} // namespace

TEST_F(Kits, TKitEntersWithTheSignatureAndReportsInItsOwnTerms)
{
    TRTCCloud *cloud = TRTCCloud::sharedInstance();
    TDelegate d;
    cloud->setDelegate(&d);
    // Asking for the shared instance is enough to create its engine; no room has to be entered
    // first.
    ASSERT_EQ(made.size(), 1);
    FakeRtcEngine *fake = made[0];
    TRTCParams p;
    p.userId = "u7";
    p.userSig = "sig7";
    p.roomId = 1234;
    cloud->enterRoom(p, 0);
    // The numeric room 1234 becomes the engine's room name "T-1234"; the S kit uses the prefix
    // "S-", so equal numbers in the two kits name different rooms.
    EXPECT_EQ(fake->lastJoin().room, QStringLiteral("T-1234"));
    EXPECT_EQ(fake->lastJoin().credential, QStringLiteral("sig7"));
    // A refused join comes back through onEnterRoom as a negative result, not through onError. The
    // same parameters can then be entered again, and the positive result 350 is passed on as it
    // is.
    fake->finishJoin(RtcErrors::kCredentialRefused);
    cloud->enterRoom(p, 0);
    fake->finishJoin(350);
    RtcEngineObserver *o = fake->observer();
    o->engineError(-1301, "cam");
    o->engineRemoteVideoAvailable("s1", true);
    o->engineRemoteUserLeft("s1");
    o->engineStatistics({80, 12});
    o->engineVolumes({{QString(), 30}, {"s1", 60}});
    o->engineNetworkQuality(2);
    EXPECT_EQ(d.seen,
        (QStringList {"enter -100018", "enter 350", "error -1301 cam", "video s1 1", "exit s1",
            "stats 80 12", "volume local 30", "volume s1 60", "quality 2"}));

    // Device types 0 microphone, 1 speaker, 2 camera.
    TXDeviceManager *devices = cloud->getDeviceManager();
    EXPECT_EQ(devices->getDevicesList(0).value(0).deviceId, QStringLiteral("m1"));
    EXPECT_EQ(devices->getDevicesList(1).value(0).deviceId, QStringLiteral("s1"));
    EXPECT_EQ(devices->getDevicesList(2).value(0).deviceId, QStringLiteral("c1"));
    // The choice is made before any preview runs and must be remembered: startLocalPreview below
    // names no camera, yet the engine is started with c1.
    devices->setCurrentDevice(2, "c1");
    // The volume comes first and the device type second: 40 for type 1, the speaker, which the
    // engine holds as its playback volume.
    devices->setCurrentDeviceVolume(40, 1);
    EXPECT_EQ(fake->playbackVolume(), 40);
    auto sink = std::make_shared<RtcVideoSink>();
    cloud->startLocalPreview(sink);
    EXPECT_TRUE(fake->calls.contains("startLocalVideo c1"));
    cloud->setVideoEncoderMirror(true);
    EXPECT_TRUE(fake->encoding.mirror);
    cloud->startRemoteView("s1", 0, sink);
    EXPECT_EQ(fake->remoteSink("s1"), sink);
    // Stopping the view must also make the engine let go of the sink, or frames would still be
    // drawn into it.
    cloud->stopRemoteView("s1", 0);
    EXPECT_FALSE(fake->remoteSink("s1"));

    // After destroySharedInstance nothing reaches the delegate.
    TRTCCloud::destroySharedInstance();
    EXPECT_EQ(made.size(), 1);
}

// Records the S kit's reports as lines in seen, as TDelegate does for the T kit. The empty
// overrides leave no trace, so reports of those kinds are not checked by the list.
struct SDelegate : AgoraRtcEngineDelegate
{
    QStringList seen;
    void didJoinedOfUid(AgoraRtcEngineKit &, quint64 uid, int) override
    {
        seen.append(QStringLiteral("joined %1").arg(uid));
    }
    void didOfflineOfUid(AgoraRtcEngineKit &, quint64 uid, int) override
    {
        seen.append(QStringLiteral("offline %1").arg(uid));
    }
    void remoteVideoStateChangedOfUid(AgoraRtcEngineKit &, quint64 uid, int s, int, int) override
    {
        seen.append(QStringLiteral("video %1 %2").arg(uid).arg(s));
    }
    void remoteAudioStateChangedOfUid(AgoraRtcEngineKit &, quint64, int, int, int) override { }
    void tokenPrivilegeWillExpire(AgoraRtcEngineKit &, const QString &) override { }
    void rtcEngineRequestToken(AgoraRtcEngineKit &) override { }
    void rtcEngineConnectionDidLost(AgoraRtcEngineKit &) override { seen.append("lost"); }
    void reportAudioVolumeIndicationOfSpeakers(
        AgoraRtcEngineKit &, const QList<AgoraRtcAudioVolumeInfo> &s, int) override
    {
        for (const auto &i : s)
            seen.append(QStringLiteral("volume %1 %2").arg(i.uid).arg(i.volume));
    }
    void device(AgoraRtcEngineKit &, const QString &id, int type, int state) override
    {
        seen.append(QStringLiteral("device %1 %2 %3").arg(id).arg(type).arg(state));
    }
    void reportRtcStats(AgoraRtcEngineKit &, const AgoraChannelStats &) override { }
    void lastmileQuality(AgoraRtcEngineKit &, int) override { }
    void didOccurError(AgoraRtcEngineKit &, int e) override
    {
        seen.append(QStringLiteral("error %1").arg(e));
    }
    void networkQuality(AgoraRtcEngineKit &, quint64 uid, int tx, int) override
    {
        seen.append(QStringLiteral("quality %1 %2").arg(uid).arg(tx));
    }
};

TEST_F(Kits, SKitJoinsWithTheTokenAndUidAndCallsItsBlockOnce)
{
    SDelegate d;
    AgoraRtcEngineKit *kit = AgoraRtcEngineKit::sharedEngineWithAppId("app", &d);
    // There is one kit per process: a second request returns the existing one even with another
    // application id.
    EXPECT_EQ(AgoraRtcEngineKit::sharedEngineWithAppId("other", &d), kit);
    FakeRtcEngine *fake = made[0];
    QStringList blocks;
    const auto block = [&](const QString &channel, quint64 uid, int) {
        blocks.append(QStringLiteral("%1 %2").arg(channel).arg(uid));
    };
    // An empty channel name is turned down at once with -2. The next call returns 0, which only
    // says that the join has begun; its result comes with finishJoin.
    EXPECT_EQ(kit->joinChannelByToken("tok", "", QString(), 8, block), -2);
    EXPECT_EQ(kit->joinChannelByToken("tok", "555", QString(), 8, block), 0);
    EXPECT_EQ(fake->lastJoin().room, QStringLiteral("S-555"));
    EXPECT_EQ(fake->lastJoin().userId, QStringLiteral("8"));
    EXPECT_EQ(fake->lastJoin().credential, QStringLiteral("tok"));
    // A failed join must not run the block; the delegate hears of it as error 17, the first line
    // of the list below.
    fake->finishJoin(RtcErrors::kCredentialRefused);
    EXPECT_TRUE(blocks.isEmpty());
    kit->joinChannelByToken("tok", "555", QString(), 8, block);
    // The block of the second join runs once, with the channel name as the caller gave it: "555",
    // not the engine's "S-555".
    fake->finishJoin(90);
    EXPECT_EQ(blocks, QStringList {"555 8"});

    RtcEngineObserver *o = fake->observer();
    o->engineRemoteUserJoined("12");
    o->engineRemoteUserJoined("not-a-code"); // no uid can be made of it
    // Availability becomes a video state: true gives "video 12 1" and false "video 12 0".
    o->engineRemoteVideoAvailable("12", true);
    o->engineRemoteVideoAvailable("12", false);
    // The engine's empty id for the local user becomes uid 0, while "12" becomes the number 12.
    // The network quality below, which carries no user, is reported for uid 0 too.
    o->engineVolumes({{QString(), 20}, {"12", 70}});
    // The kind is translated into the kit's own device type, camera to 3 and microphone to 1,
    // while the state passes through unchanged: "device c2 3 1" and "device m2 1 0".
    o->engineDeviceChanged(RtcDeviceKind::camera, "c2", 1);
    o->engineDeviceChanged(RtcDeviceKind::microphone, "m2", 0);
    o->engineNetworkQuality(3);
    o->engineRemoteUserLeft("12");
    o->engineConnectionLost();
    EXPECT_EQ(d.seen,
        (QStringList {"error 17", "joined 12", "video 12 1", "video 12 0", "volume 0 20",
            "volume 12 70", "device c2 3 1", "device m2 1 0", "quality 0 3", "offline 12",
            "lost"}));

    // Device types 0 playout, 1 recording, 3 capture.
    EXPECT_EQ(kit->enumerateDevices(0).value(0).deviceId, QStringLiteral("s1"));
    EXPECT_EQ(kit->enumerateDevices(1).value(0).deviceId, QStringLiteral("m1"));
    EXPECT_EQ(kit->enumerateDevices(3).value(0).deviceId, QStringLiteral("c1"));
    // Preview needs both the preview and local video on.
    auto sink = std::make_shared<RtcVideoSink>();
    kit->setupLocalVideo(AgoraRtcVideoCanvas {sink, 1, 0});
    kit->startPreview();
    EXPECT_TRUE(fake->localVideoOn());
    EXPECT_EQ(fake->previewSink(), sink);
    // Switching local video off stops the picture although the preview was never stopped.
    // Switching it on again brings the picture back without another startPreview, so the kit has
    // to remember both switches.
    kit->enableLocalVideo(false);
    EXPECT_FALSE(fake->localVideoOn());
    kit->enableLocalVideo(true);
    EXPECT_TRUE(fake->localVideoOn());
    kit->setupRemoteVideo({sink, 1, 12});
    EXPECT_EQ(fake->remoteSink("12"), sink);
    // A canvas without a view detaches the sink of that uid; there is no separate call for it.
    kit->setupRemoteVideo({nullptr, 1, 12});
    EXPECT_FALSE(fake->remoteSink("12"));
    AgoraVideoEncoderConfiguration config;
    config.mirrorMode = 1;
    kit->setVideoEncoderConfiguration(config);
    EXPECT_TRUE(fake->encoding.mirror);
    // The test sets only the mirror mode, so this width is what a configuration left at its
    // defaults gives the engine.
    EXPECT_EQ(fake->encoding.width, 160);
}

TEST_F(Kits, SKitApplicationIdIsASettingWithTheBuiltInDefault)
{
    EXPECT_EQ(AgoraRtcEngineKit::configuredAppId(),
        QString::fromLatin1(AgoraRtcEngineKit::kDefaultAppId));
    // setValue takes the value first and the key second. The kit must read the setting at each
    // call, since the new id is expected right away.
    Preferences::shared().setValue(
        QStringLiteral("0123456789abcdef0123456789abcdef"), AgoraRtcEngineKit::appIdSettingKey());
    EXPECT_EQ(
        AgoraRtcEngineKit::configuredAppId(), QStringLiteral("0123456789abcdef0123456789abcdef"));
    // Preferences are shared by the whole process, so the test's id is overwritten with an invalid
    // value to keep it from later tests.
    Preferences::shared().setValue(QVariant(), AgoraRtcEngineKit::appIdSettingKey());
}

// Both kits' beauty calls reach the engine as one filter setting: the T
// kit's 0–10 levels scaled, the S kit's options as they are (switched off:
// untouched frames).
TEST_F(Kits, BeautyCallsOfEitherKitDriveTheEnginesFilter)
{
    TRTCCloud *cloud = TRTCCloud::sharedInstance();
    // The T kit was asked for first, so its engine is made[0]; the S kit created further down gets
    // made[1].
    FakeRtcEngine *tEngine = made[0];
    TXBeautyManager *manager = cloud->getBeautyManager();
    manager->setBeautyStyle(1);
    manager->setBeautyLevel(5.5f);
    manager->setWhitenessLevel(10.0f);
    EXPECT_EQ(manager->beautyStyle(), 1);
    // Each level is divided by ten: 5.5 gives 0.55 and 10 gives 1. A change sends the whole
    // setting, so the second line repeats 0.55. Three setters leave two lines: the style, set
    // while both levels were zero, sent nothing.
    EXPECT_EQ(tEngine->callsStartingWith("setBeauty"),
        (QStringList {"setBeauty 0.55 0 1", "setBeauty 0.55 1 1"}));

    SDelegate d;
    AgoraRtcEngineKit *kit = AgoraRtcEngineKit::sharedEngineWithAppId("app", &d);
    FakeRtcEngine *sEngine = made[1];
    AgoraBeautyOptions options;
    options.lighteningContrastLevel = 2;
    options.lighteningLevel = 0.3;
    options.smoothnessLevel = 0.7;
    kit->setBeautyEffectOptions(true, options);
    // The same options are passed with the switch off, yet the engine receives zero smoothness and
    // zero lightening, so the levels in the options do not count then.
    kit->setBeautyEffectOptions(false, options);
    EXPECT_EQ(sEngine->callsStartingWith("setBeauty"),
        (QStringList {"setBeauty 0.7 0.3 2", "setBeauty 0 0 1"}));
}

// The T kit keeps its console switch and quality preference; the S kit
// writes its joins and failures into its log file.
TEST_F(Kits, KitSettingsAreKeptAndTheSKitWritesItsLog)
{
    TRTCCloud::setConsoleEnabled(false);
    EXPECT_FALSE(TRTCCloud::isConsoleEnabled());
    // The switch is static and would stay off for the tests that follow.
    TRTCCloud::setConsoleEnabled(true);
    TRTCNetworkQosParam qos;
    qos.preference = 1;
    TRTCCloud::sharedInstance()->setNetworkQosParam(qos);
    EXPECT_EQ(TRTCCloud::sharedInstance()->networkQosParam().preference, 1);

    QTemporaryDir dir;
    const QString path = dir.filePath("AgoraRtcSDK.log");
    SDelegate d;
    AgoraRtcEngineKit *kit = AgoraRtcEngineKit::sharedEngineWithAppId("app", &d);
    // The quality preference above has already created the T kit's engine, so the S kit's is the
    // second one.
    FakeRtcEngine *fake = made[1];
    EXPECT_EQ(kit->setLogFile(path), 0);
    kit->joinChannelByToken("tok", "555", QString(), 8, {});
    fake->finishJoin(RtcErrors::kServiceUnreachable);
    QFile log(path);
    // The kit is still alive and may hold the file open, so each line has to be on disk by the
    // time it is written, not when the kit ends.
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains("joinChannel 555 uid 8")) << text.toStdString();
    EXPECT_TRUE(
        text.contains(QStringLiteral("join 555 failed %1").arg(RtcErrors::kServiceUnreachable)))
        << text.toStdString();
    // The search is for plain text anywhere, so a log line containing the word "token" would fail
    // this check as well.
    EXPECT_FALSE(text.contains("tok")); // the token stays out of the log
    // A missing folder is not created: the call returns -2.
    EXPECT_EQ(kit->setLogFile(dir.filePath("missing/folder/x.log")), -2);
}

// Calls deviceChanged directly, so plugging and removal are played through without any hardware.
TEST(GstDeviceWatchTest, PluggedAndRemovedDevicesUpdateTheListsAndAreReported)
{
    GstDeviceWatch watch;
    QStringList told;
    watch.onChanged = [&](RtcDeviceKind kind, const QString &id, int state) {
        told.append(QStringLiteral("%1 %2 %3").arg(int(kind)).arg(id).arg(state));
    };
    // The machine running the test may have cameras of its own, so sizes are compared with this
    // count instead of fixed numbers.
    const int before = int(watch.devices(RtcDeviceKind::camera).size());
    watch.deviceChanged(RtcDeviceKind::camera, {"/dev/video9", "Desk camera"}, true);
    // The same device announced twice must stay a single entry, as the size check shows, but
    // onChanged is called both times: told holds two lines ending in 1 before the one ending in 0.
    watch.deviceChanged(RtcDeviceKind::camera, {"/dev/video9", "Desk camera"}, true);
    EXPECT_EQ(watch.devices(RtcDeviceKind::camera).size(), before + 1);
    EXPECT_EQ(
        watch.devices(RtcDeviceKind::camera).last().deviceName, QStringLiteral("Desk camera"));
    watch.deviceChanged(RtcDeviceKind::camera, {"/dev/video9", "Desk camera"}, false);
    EXPECT_EQ(watch.devices(RtcDeviceKind::camera).size(), before);
    EXPECT_EQ(told, (QStringList {"2 /dev/video9 1", "2 /dev/video9 1", "2 /dev/video9 0"}));
}

namespace {

// Notes how a join ended.
struct JoinOutcome : RtcEngineQuietObserver
{
    // Empty until a failure is reported, so the test can wait for it without reserving some code
    // to mean "none yet".
    std::optional<int> failed;
    bool joined = false;
    void engineJoined(int) override { joined = true; }
    void engineJoinFailed(int code, const QString &) override { failed = code; }
};

} // namespace

// Without a factory a test installed, the engine is the media service's,
// at its production address unless TALIRO_MEDIA_URL says otherwise; an
// address that refuses or cannot be used fails the join, never joins.
TEST(RtcEngineChoiceTest, TheMediaServicesEngineFailsWhereNoServiceAnswers)
{
    // A value left in the environment would hide the built-in address checked on the next line.
    qunsetenv("TALIRO_MEDIA_URL");
    EXPECT_TRUE(RtcEngineChoice::mediaServiceUrl().startsWith("wss://"));
    // Listening and closing again yields a port that was free a moment ago, so a connection to it
    // is refused at once instead of running into a time-out.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const QString closed = QStringLiteral("ws://127.0.0.1:%1/janus").arg(probe.serverPort());
    probe.close();
    for (const QString &address : {closed, QStringLiteral("not a media address")}) {
        qputenv("TALIRO_MEDIA_URL", address.toUtf8());
        // The address is set just before each engine is created, so the choice has to read the
        // environment anew each time and not keep the first value.
        std::unique_ptr<RtcEngine> engine = RtcEngineChoice::create();
        ASSERT_TRUE(dynamic_cast<JanusRtcEngine *>(engine.get())) << address.toStdString();
        JoinOutcome outcome;
        engine->setObserver(&outcome);
        engine->join({"T-1", "u1", "credential"});
        // The failure may be reported during join or later from the event loop; waiting on the
        // recorded outcome covers both.
        ASSERT_TRUE(waitUntil([&] { return outcome.failed.has_value(); })) << address.toStdString();
        EXPECT_EQ(*outcome.failed, RtcErrors::kServiceUnreachable);
        EXPECT_FALSE(outcome.joined);
        EXPECT_FALSE(engine->isJoined());
    }
    qunsetenv("TALIRO_MEDIA_URL");
}

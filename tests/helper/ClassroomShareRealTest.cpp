// A classroom on channel S shares the screen through the real helper: the
// room's other user sees the share, it stops with the share, and the helper
// goes when the classroom leaves.
#include "MediaNamespace.h"

#include "api/HttpHandler.h"
#include "app/shell/Global.h"
#include "app/shell/WindowRegistry.h"
#include "classroom-service/media/StandInMedia.h"
#include "classroom-service/routes/ServiceData.h"
#include "classroom/ClassroomOpener.h"
#include "classroom/LiveRoomVC.h"
#include "classroom/LiveRoomWC.h"
#include "core/Preferences.h"
#include "media/views/LiveRoomScreenShare.h"
#include "panels/LiveRoomWindow.h"
#include "platform/ipc/DistributedNotificationCenter.h"
#include "platform/rtc/janus/JanusRtcEngine.h"
#include "signalling/ZelRoomSocket.h"
#include "signalling/ZelSocketMsgDispatch.h"

#include "TestSupport.h"

#include <QDBusConnection>
#include <QJsonArray>
#include <QSet>
#include <QUrl>
#include <gtest/gtest.h>
#include <iostream>

namespace {

struct Student : RtcEngineObserver
{
    bool joined = false;
    QSet<QString> videos, present;
    void engineJoined(int) override { joined = true; }
    void engineJoinFailed(int, const QString &) override { }
    void engineConnectionLost() override { }
    void engineError(int, const QString &) override { }
    void engineRemoteUserJoined(const QString &u) override { present.insert(u); }
    void engineRemoteUserLeft(const QString &u) override
    {
        present.remove(u);
        videos.remove(u);
    }
    void engineRemoteVideoAvailable(const QString &u, bool on) override
    {
        if (on)
            videos.insert(u);
        else
            videos.remove(u);
    }
    void engineRemoteAudioAvailable(const QString &, bool) override { }
    void engineVolumes(const QList<RtcVolumeInfo> &) override { }
    void engineNetworkQuality(int) override { }
    void engineStatistics(const RtcStatistics &) override { }
    void engineDeviceChanged(RtcDeviceKind, const QString &, int) override { }
};

} // namespace

TEST(ClassroomShareReal, TheShareReachesTheRoomAndStopsWithIt)
{
    const QString problem = mediaNamespaceProblem();
    if (!problem.isEmpty()) {
        std::cout << "helper tests skipped: " << problem.toStdString() << std::endl;
        GTEST_SKIP() << problem.toStdString();
    }
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no private session bus";
    StandInTest stand;
    StandInMedia &media = StandInMedia::of(stand.service());
    QString why;
    if (!media.start(&why)) {
        std::cout << "helper tests skipped: " << why.toStdString() << std::endl;
        GTEST_SKIP() << why.toStdString();
    }
    qputenv("TALIRO_MEDIA_URL", media.url().toUtf8());
    qputenv("TALIRO_MEDIA_ICE_ADDRESS", media.iceAddress().toUtf8());
    qputenv("TALIRO_MEDIA_AUDIO_SINK", "fakesink sync=false");
    qputenv("TALIRO_MEDIA_SCREEN_SOURCE", "videotestsrc is-live=true pattern=ball");

    ServiceData &data = ServiceData::of(stand.service());
    auto &prefs = Preferences::shared();
    prefs.setValue(data.teacher().userId, PrefKeys::userId);
    prefs.setValue(data.teacher().name, PrefKeys::userName);
    prefs.setValue(QStringLiteral("2"), PrefKeys::loginUserType);
    prefs.setValue(QStringLiteral("stand-in-token"), PrefKeys::userToken);
    Global::shared().liveWindowCreated = false;
    LiveRoomVC::setDeviceTestTimingForTesting({0, 11000, true});
    Global::shared().isTRTC = false;
    Global::shared().channelKey = QStringLiteral("S");
    QJsonObject lesson = data.lessonsOn(QDate::currentDate()).first().toObject();
    const QString classId = lesson.value("id").toString();
    data.channels.insert(classId, QStringLiteral("S"));
    lesson.insert("channelKey", QStringLiteral("S"));
    // The helper needs a moment to take its bus name before Init.
    LiveRoomScreenShare::setHelperPathForTesting(QStringLiteral(PANEGLOW_PATH));
    LiveRoomScreenShare::setTimingForTesting(1500, 2500);

    std::optional<QVariant> reply;
    HttpRequest::shared().enterClassroom(
        classId, [&](const QVariant &v) { reply = v; }, [&](const QVariant &) {});
    ASSERT_TRUE(waitUntil([&] { return reply.has_value(); }));
    LiveRoomWC *wc
        = ClassroomOpener::openFromEntryReply(*reply, ScheduleDetailmodel(lesson), nullptr);
    ASSERT_NE(wc, nullptr);
    LiveRoomVC *vc = wc->relateContentVC();
    ASSERT_TRUE(waitUntil(
        [&] {
            AgoraRtcEngineKit *kit = vc->agoraEngine();
            auto *engine = kit ? dynamic_cast<JanusRtcEngine *>(&kit->rtcEngine()) : nullptr;
            return engine && engine->isJoined();
        },
        10000));

    // A student in the class's room.
    const QString token = QStringLiteral("006student-of-the-share");
    // The media service's admin side may need a moment after its start.
    ASSERT_TRUE(waitUntil([&] { return media.registerToken(token); }, 5000));
    Student seen;
    JanusRtcEngine student(JanusRtcEngine::configFromEnvironment(QUrl(media.url())));
    student.setObserver(&seen);
    student.join(
        {QStringLiteral("S-") + Global::shared().agoraRoomId, QStringLiteral("77"), token});
    ASSERT_TRUE(waitUntil([&] { return seen.joined; }, 10000));

    const QString share = QString::number(Global::shared().shareScreenUid);
    vc->startScreenShare();
    vc->startScreenShareCapture();
    ASSERT_TRUE(waitUntil([&] { return seen.videos.contains(share); }, 20000))
        << "share user " << share.toStdString();
    vc->updateScreenShareArea(vc->screenShareWC->window()->geometry().translated(30, 20));
    spinFor(500);
    EXPECT_TRUE(seen.videos.contains(share));

    vc->stopScreenShare();
    EXPECT_TRUE(waitUntil([&] { return !seen.present.contains(share); }, 10000));
    EXPECT_NE(DistributedNotificationCenter::runningPid(LiveRoomScreenShare::kBundleIdentifier), 0);

    // Leaving the classroom's room tells the helper to go.
    wc->window()->close();
    ASSERT_TRUE(waitUntil([&] { return !WindowRegistry::shared().isClassroomOpen(); }));
    EXPECT_TRUE(waitUntil([] {
        return DistributedNotificationCenter::runningPid(LiveRoomScreenShare::kBundleIdentifier)
            == 0;
    }));
    student.leave();
    ZelRoomSocket::sharedSocket().disconnect();
    ZelSocketMsgDispatch::getInstance().reset();
    LiveRoomScreenShare::setHelperPathForTesting({});
    LiveRoomScreenShare::setTimingForTesting(2000, 6000);
    LiveRoomVC::setDeviceTestTimingForTesting({});
    media.stop();
}

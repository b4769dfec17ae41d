// The recorder's stand-in, run as the classroom runs it: told to record a
// media room with a picture in it, it leaves a file.
#include "MediaNamespace.h"

#include "classroom-service/media/StandInMedia.h"
#include "platform/ipc/DistributedNotificationCenter.h"
#include "platform/rtc/janus/JanusRtcEngine.h"

#include "TestSupport.h"

#include <QDBusConnection>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <iostream>

namespace {

const QString kBus = QStringLiteral("kvx.screenRecord.Reelmark");

struct Quiet : RtcEngineObserver
{
    bool joined = false;
    void engineJoined(int) override { joined = true; }
    void engineJoinFailed(int, const QString &) override { }
    void engineConnectionLost() override { }
    void engineError(int, const QString &) override { }
    void engineRemoteUserJoined(const QString &) override { }
    void engineRemoteUserLeft(const QString &) override { }
    void engineRemoteVideoAvailable(const QString &, bool) override { }
    void engineRemoteAudioAvailable(const QString &, bool) override { }
    void engineVolumes(const QList<RtcVolumeInfo> &) override { }
    void engineNetworkQuality(int) override { }
    void engineStatistics(const RtcStatistics &) override { }
    void engineDeviceChanged(RtcDeviceKind, const QString &, int) override { }
};

void post(const QString &what, const QVariantMap &info = {})
{
    DistributedNotificationCenter::defaultCenter().postNotificationName(
        QStringLiteral("kvx.screenRecord.Reelmark.") + what, kBus, info);
}

} // namespace

TEST(Reelmark, RecordsTheRoomItIsToldOfIntoAFile)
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
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    qputenv("TALIRO_MEDIA_URL", media.url().toUtf8());
    qputenv("TALIRO_MEDIA_ICE_ADDRESS", media.iceAddress().toUtf8());
    qputenv("TALIRO_MEDIA_AUDIO_SINK", "fakesink sync=false");
    qputenv("TALIRO_MEDIA_VIDEO_SOURCE", "videotestsrc is-live=true pattern=ball");
    qputenv("TALIRO_MEDIA_AUDIO_SOURCE", "audiotestsrc is-live=true volume=0.1");
    qputenv("TALIRO_REELMARK_DIR", out.path().toUtf8());
    const QString token = QStringLiteral("006reelmark-test");
    // The media service's admin side may need a moment after its start.
    ASSERT_TRUE(waitUntil([&] { return media.registerToken(token); }, 5000));

    // Someone in the room with a picture.
    Quiet seen;
    JanusRtcEngine teacher(JanusRtcEngine::configFromEnvironment(QUrl(media.url())));
    teacher.setObserver(&seen);
    teacher.startLocalVideo(QString(), nullptr);
    teacher.join({QStringLiteral("T-555"), QStringLiteral("t1"), token});
    ASSERT_TRUE(waitUntil([&] { return seen.joined; }, 10000));

    ASSERT_TRUE(DistributedNotificationCenter::launchHelper(QStringLiteral(REELMARK_PATH)));
    ASSERT_TRUE(waitUntil([] { return DistributedNotificationCenter::runningPid(kBus) != 0; }));
    post(QStringLiteral("RecordBuildModules"),
        {{QStringLiteral("classId"), QStringLiteral("../77")},
            {QStringLiteral("isRecordLocal"), true}});
    post(QStringLiteral("RecordStart"),
        {{QStringLiteral("isDesk"), false},
            {QStringLiteral("rtmp"),
                QStringLiteral("rtmp://127.0.0.1:1935/live/77?auth_key=k&room=T-555&media=") + token
                    + QStringLiteral("&share=t1-screen")}});
    spinFor(4000);
    post(QStringLiteral("RecordStop"));
    // The file is finished and stays inside the folder, whatever the class id.
    QFileInfoList files;
    ASSERT_TRUE(waitUntil(
        [&] {
            files = QDir(out.path()).entryInfoList({QStringLiteral("*.webm")}, QDir::Files);
            return !files.isEmpty() && files.first().size() > 2000;
        },
        8000));
    EXPECT_TRUE(files.first().fileName().startsWith(QStringLiteral("77-")));
    post(QStringLiteral("RecordExit"));
    EXPECT_TRUE(waitUntil([] { return DistributedNotificationCenter::runningPid(kBus) == 0; }));
    teacher.leave();
}

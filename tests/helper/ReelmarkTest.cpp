// The recorder's stand-in, run as the classroom runs it: told to record a
// media room with a picture in it, it leaves a file.
#include "HelperTest.h"

#include "platform/ipc/DistributedNotificationCenter.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

const QString kBus = QStringLiteral("kvx.screenRecord.Reelmark");

void post(const QString &what, const QVariantMap &info = {})
{
    DistributedNotificationCenter::defaultCenter().postNotificationName(
        QStringLiteral("kvx.screenRecord.Reelmark.") + what, kBus, info);
}

using Reelmark = HelperTest<RealMediaTest>;

} // namespace

TEST_F(Reelmark, RecordsTheRoomItIsToldOfIntoAFile)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    qputenv("TALIRO_MEDIA_VIDEO_SOURCE", "videotestsrc is-live=true pattern=ball");
    qputenv("TALIRO_MEDIA_AUDIO_SOURCE", "audiotestsrc is-live=true volume=0.1");
    qputenv("TALIRO_REELMARK_DIR", out.path().toUtf8());
    const QString token = QStringLiteral("006reelmark-test");
    ASSERT_TRUE(registered(token));

    // Someone in the room with a picture.
    RoomMember teacher(media->url());
    teacher.engine.startLocalVideo(QString(), nullptr);
    ASSERT_TRUE(teacher.joinRoom({QStringLiteral("T-555"), QStringLiteral("t1"), token}));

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
    // Pictures are being written: the file has grown past its head.
    QFileInfoList files;
    const auto written = [&] {
        files = QDir(out.path()).entryInfoList({QStringLiteral("*.webm")}, QDir::Files);
        return !files.isEmpty() && files.first().size() > 2000;
    };
    ASSERT_TRUE(waitUntil(written));
    post(QStringLiteral("RecordStop"));
    // The file is finished and stays inside the folder, whatever the class id.
    ASSERT_TRUE(waitUntil(written));
    EXPECT_TRUE(files.first().fileName().startsWith(QStringLiteral("77-")));
    post(QStringLiteral("RecordExit"));
    EXPECT_TRUE(waitUntil([] { return DistributedNotificationCenter::runningPid(kBus) == 0; }));
    teacher.engine.leave();
}

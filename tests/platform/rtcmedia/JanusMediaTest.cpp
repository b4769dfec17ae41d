// The engine over a real Janus: a teacher and scripted students in one
// process, inside the program's private network namespace.
#include "RealMediaTest.h"

#include "classroom-service/ClassroomService.h"
#include "classroom-service/storage/StandInDatabase.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>

namespace {

// Turns the engine's callbacks into plain state that a test can poll with waitUntil. Events from
// the connection and the remote users go into one list of strings, in order of arrival, and the
// tests match them literally: a bool passed to arg() prints as 1 or 0, so "video s1 1" means s1's
// video became available and "video s1 0" that it went away.
class Recorder : public RtcEngineQuietObserver
{
public:
    QStringList events;
    // Replaced by each report, not merged, so a user missing from the newest report is missing
    // here too.
    QList<RtcVolumeInfo> lastVolumes;
    int joined = 0;
    QList<int> failures;
    void engineJoined(int) override { ++joined; }
    void engineJoinFailed(int code, const QString &) override { failures.append(code); }
    void engineConnectionLost() override { events.append("lost"); }
    void engineError(int code, const QString &m) override
    {
        events.append(QStringLiteral("error %1 %2").arg(code).arg(m));
    }
    void engineRemoteUserJoined(const QString &u) override { events.append("joined " + u); }
    void engineRemoteUserLeft(const QString &u) override { events.append("left " + u); }
    void engineRemoteVideoAvailable(const QString &u, bool a) override
    {
        events.append(QStringLiteral("video %1 %2").arg(u).arg(a));
    }
    void engineVolumes(const QList<RtcVolumeInfo> &v) override { lastVolumes = v; }
    void engineNetworkQuality(int q) override { quality = q; }
    void engineStatistics(const RtcStatistics &s) override
    {
        stats = s;
        ++statsReports;
    }
    // -1 means no report has come yet; the tests wait for a value above 0 before they compare it.
    int quality = -1;
    RtcStatistics stats;
    int statsReports = 0;
};

// One participant: an engine on synthetic sources together with the recorder that listens to it.
// Each Party has its own engine, so several can meet in one room within a single process.
struct Party
{
    explicit Party(const QString &url)
        : engine(config(url))
    {
        engine.setObserver(&recorder);
    }
    // Needs no camera, microphone or speaker. The live sources produce at real-time pace, the ball
    // pattern moves, the 440 Hz tone gives the volume reports something to measure, and fakesink
    // discards received sound without waiting for the clock.
    static JanusRtcEngine::Config config(const QString &url)
    {
        JanusRtcEngine::Config c;
        c.url = QUrl(url);
        c.iceAddress = StandInMedia::mediaAddress();
        c.videoSource = QStringLiteral("videotestsrc is-live=true pattern=ball");
        c.audioSource = QStringLiteral("audiotestsrc is-live=true wave=sine freq=440 volume=0.5");
        c.audioSink = QStringLiteral("fakesink sync=false");
        return c;
    }
    // Starts both local sources before joining, so there is already something to publish when the
    // room accepts the user. The preview sink is filled from the local camera and does not depend
    // on the join.
    void publishAndJoin(const QString &room, const QString &user, const QString &credential)
    {
        engine.startLocalVideo(QString(), preview);
        engine.startLocalAudio(QString());
        engine.join({room, user, credential});
    }
    // Declared before the engine, so it is destroyed after it: a callback made while the engine
    // shuts down still finds a live observer.
    Recorder recorder;
    JanusRtcEngine engine;
    RtcVideoSinkPtr preview = std::make_shared<RtcVideoSink>();
};

class JanusMediaTest : public RealMediaTest
{
protected:
    // Issues a fresh credential the media service already knows, numbered so that no two calls in
    // a test share one. A failed registration is reported with EXPECT because ASSERT cannot be
    // used in a function that returns a value.
    QString credential()
    {
        const QString token = QStringLiteral("tok-%1").arg(++serial);
        EXPECT_TRUE(media->registerToken(token));
        return token;
    }
    // Frames keep arriving in the sink.
    static bool flowing(const RtcVideoSinkPtr &sink, int timeoutMs = kWaitMs)
    {
        // The count is taken at the call, so frames drawn earlier prove nothing: a sink at 40 must
        // reach 45. That lets the same sink be checked again after a mute or a rejoin.
        const quint64 before = sink->frameCount();
        return waitUntil([&] { return sink->frameCount() >= before + 5; }, timeoutMs);
    }

    int serial = 0;
};

} // namespace

TEST_F(JanusMediaTest, TeacherAndStudentSeeEachOtherMuteResumesAndRejoinWorks)
{
    Party teacher(media->url());
    Party student(media->url());
    QElapsedTimer clock;
    clock.start();
    teacher.publishAndJoin("T-900", "t1", credential());
    ASSERT_TRUE(waitUntil([&] { return teacher.recorder.joined == 1; }));
    // Before anyone else: the teacher's own preview shows the camera.
    ASSERT_TRUE(flowing(teacher.preview));
    student.publishAndJoin("T-900", "s1", credential());
    ASSERT_TRUE(waitUntil([&] { return student.recorder.joined == 1; }));

    // Each side reports the other's video and draws it once given a sink.
    auto atTeacher = std::make_shared<RtcVideoSink>();
    auto atStudent = std::make_shared<RtcVideoSink>();
    // The sink is attached after the video is announced, the order the test keeps for each remote
    // user.
    ASSERT_TRUE(waitUntil([&] { return teacher.recorder.events.contains("video s1 1"); }))
        << teacher.recorder.events.join(", ").toStdString();
    teacher.engine.startRemoteVideo("s1", atTeacher);
    ASSERT_TRUE(waitUntil([&] { return student.recorder.events.contains("video t1 1"); }))
        << student.recorder.events.join(", ").toStdString();
    student.engine.startRemoteVideo("t1", atStudent);
    ASSERT_TRUE(flowing(atTeacher));
    ASSERT_TRUE(flowing(atStudent));
    std::cout << "teacher joined to both videos flowing: " << clock.elapsed() << " ms" << std::endl;
    EXPECT_EQ(atStudent->latestFrame().size(), QSize(320, 240));

    // Levels: the student's tone reaches the teacher's report.
    teacher.engine.enableVolumeReports(300);
    // Polls because the first reports may come before the student's sound does; a later report
    // replaces them until one carries s1 above 10.
    ASSERT_TRUE(waitUntil([&] {
        for (const RtcVolumeInfo &v : teacher.recorder.lastVolumes)
            if (v.userId == QLatin1String("s1") && v.volume > 10)
                return true;
        return false;
    }));
    // The first entry, with an empty user id, carries the teacher's own tone; remote users are
    // listed under their ids.
    EXPECT_TRUE(teacher.recorder.lastVolumes.value(0).userId.isEmpty());
    EXPECT_GT(teacher.recorder.lastVolumes.value(0).volume, 10);

    // Quality from the connection's statistics: loopback is excellent.
    ASSERT_TRUE(waitUntil([&] { return teacher.recorder.quality > 0; }));
    EXPECT_EQ(teacher.recorder.quality, 1);
    EXPECT_GT(teacher.recorder.statsReports, 0);
    EXPECT_LT(teacher.recorder.stats.rtt, 100u);

    // Mute stops the frames, unmute brings them back.
    teacher.engine.muteLocalVideo(true);
    // Stopped: a stretch of 800 ms brings at most one frame more.
    EXPECT_TRUE(waitUntil([&] {
        // The baseline is taken anew on each poll, so frames still under way when the mute was
        // sent cost one round and not the test: 120 then 121 passes, 120 then 123 tries again.
        const quint64 held = atStudent->frameCount();
        return outlastTimers(800) && atStudent->frameCount() <= held + 1;
    }));
    teacher.engine.muteLocalVideo(false);
    ASSERT_TRUE(flowing(atStudent));

    // Leave and rejoin: the student sees the teacher go and come back.
    teacher.engine.leave();
    ASSERT_TRUE(waitUntil([&] { return student.recorder.events.contains("left t1"); }))
        << student.recorder.events.join(", ").toStdString();
    // The list still holds "video t1 1" from the first join, which would satisfy the wait below at
    // once. It is cleared after "left t1" has been seen and before the teacher joins again.
    student.recorder.events.clear();
    // Plain join, without starting the sources again: the student must get video all the same, so
    // leaving has to keep the local camera usable. The join counter is not reset, hence the wait
    // for 2.
    teacher.engine.join({"T-900", "t1", credential()});
    ASSERT_TRUE(waitUntil([&] { return teacher.recorder.joined == 2; }));
    ASSERT_TRUE(waitUntil([&] { return student.recorder.events.contains("video t1 1"); }));
    student.engine.startRemoteVideo("t1", atStudent);
    ASSERT_TRUE(flowing(atStudent));
}

// Keeps one resident in each of two rooms so that the teacher's move can be checked from both
// sides, then uses the resident of T-901 as witness for who was let in.
TEST_F(JanusMediaTest, SwitchLandsInTheOtherRoomAndForgedCredentialsAreRefused)
{
    Party teacher(media->url());
    Party inT(media->url());
    Party inS(media->url());
    inT.publishAndJoin("T-901", "s1", credential());
    inS.publishAndJoin("S-901", "5004", credential());
    ASSERT_TRUE(waitUntil([&] { return inT.recorder.joined == 1 && inS.recorder.joined == 1; }));
    teacher.publishAndJoin("T-901", "t1", credential());
    // The teacher must have seen s1 before leaving; otherwise the later check that s1 is absent
    // would hold even if the first join had never worked.
    ASSERT_TRUE(waitUntil([&] { return teacher.recorder.events.contains("joined s1"); }));
    ASSERT_TRUE(waitUntil([&] { return teacher.recorder.events.contains("video s1 1"); }));

    // T → S: the other room, with its own people.
    teacher.engine.leave();
    // Cleared between the rooms, so whatever is recorded from here on belongs to S-901 and a
    // "joined s1" would mean the old room leaked into the new one.
    teacher.recorder.events.clear();
    teacher.engine.join({"S-901", "5002", credential()});
    ASSERT_TRUE(waitUntil([&] { return teacher.recorder.events.contains("video 5004 1"); }))
        << teacher.recorder.events.join(", ").toStdString();
    auto sink = std::make_shared<RtcVideoSink>();
    teacher.engine.startRemoteVideo("5004", sink);
    ASSERT_TRUE(flowing(sink));
    EXPECT_FALSE(teacher.recorder.events.contains("joined s1"));
    EXPECT_EQ(teacher.engine.remoteUsers(), QStringList {"5004"});
    ASSERT_TRUE(waitUntil([&] { return inS.recorder.events.contains("joined 5002"); }));

    // A credential the service never issued gets nowhere.
    Party forger(media->url());
    forger.publishAndJoin("T-901", "x1", QStringLiteral("forged-token"));
    ASSERT_TRUE(waitUntil([&] { return !forger.recorder.failures.isEmpty(); }));
    // Comparing the whole list also checks that the refusal is reported once and not repeated.
    EXPECT_EQ(forger.recorder.failures, QList<int> {RtcErrors::kCredentialRefused});
    EXPECT_EQ(forger.recorder.joined, 0);
    // A dropped credential no longer works either.
    const QString token = credential();
    // The token was registered a line earlier, so the refusal comes from dropping it. Here the
    // test asks for a failure of whatever code.
    media->dropToken(token);
    Party late(media->url());
    late.publishAndJoin("T-901", "x2", token);
    ASSERT_TRUE(waitUntil([&] { return !late.recorder.failures.isEmpty(); }));
    // One with a good credential after them is announced; they were not.
    Party fair(media->url());
    fair.publishAndJoin("T-901", "x3", credential());
    // An event that must not happen cannot be waited for. The arrival of x3, who joined last,
    // marks the point by which x1 and x2 would have been announced.
    ASSERT_TRUE(waitUntil([&] { return inT.recorder.events.contains("joined x3"); }));
    EXPECT_FALSE(inT.recorder.events.contains("joined x1"));
    EXPECT_FALSE(inT.recorder.events.contains("joined x2"));
}

// The service killed and started again on its data folder: a client keeps
// the media address and the credential it was given, and both still work,
// for a room and for the speed test.
TEST_F(JanusMediaTest, ARestartedServiceKeepsItsAddressAndTheCredentialsItIssued)
{
    media->stop(); // this test's services are its own
    QTemporaryDir folder;
    // Set before either service is created so that both use this folder. The guard is declared
    // after the folder and so resets the directory before the folder is deleted, also when an
    // ASSERT returns early.
    StandInDatabase::setDataDirectory(folder.path());
    const auto defaultFolder = qScopeGuard([] { StandInDatabase::setDataDirectory(QString()); });
    QString url;
    const QString issued = QStringLiteral("eJwt-before-the-restart");
    {
        // The inner scope destroys the first service before the second is created; the address and
        // the credential are kept outside it, as a client would keep them.
        ClassroomService before;
        StandInMedia &started = StandInMedia::of(before);
        ASSERT_TRUE(started.start());
        url = started.url();
        ASSERT_TRUE(waitUntil([&] { return started.registerToken(issued); }));
    }

    ClassroomService after;
    StandInMedia &restarted = StandInMedia::of(after);
    ASSERT_TRUE(restarted.start());
    EXPECT_EQ(restarted.url(), url);

    Party teacher(url);
    teacher.publishAndJoin("T-902", "t1", issued);
    // Waits for either outcome, so a refusal shows up in the next check with its code instead of
    // as a timeout.
    ASSERT_TRUE(waitUntil(
        [&] { return teacher.recorder.joined == 1 || !teacher.recorder.failures.isEmpty(); }));
    EXPECT_EQ(teacher.recorder.failures, QList<int> {});
    EXPECT_EQ(teacher.recorder.joined, 1);

    Party tester(url);
    QList<int> qualities;
    // The room field is empty and this party never joins: the old credential has to be enough for
    // the measurement alone.
    tester.engine.startSpeedTest(
        {QString(), QStringLiteral("10001"), issued}, [&](int q) { qualities.append(q); });
    ASSERT_TRUE(waitUntil([&] { return !qualities.isEmpty(); }));
    EXPECT_NE(qualities.first(), int(kRtcQualityDown)) << "the test measured nothing";
    tester.engine.stopSpeedTest();
    restarted.stop();
}

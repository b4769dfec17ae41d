#include "RealMediaTest.h"

#include "ClassroomEntry.h"
#include "MediaNamespace.h"
#include "SignedInTeacher.h"

#include "app/shell/Global.h"
#include "app/shell/WindowRegistry.h"
#include "classroom/LiveRoomVC.h"
#include "classroom/LiveRoomWC.h"
#include "core/Preferences.h"
#include "signalling/ZelRoomSocket.h"
#include "signalling/ZelSocketMsgDispatch.h"

#include <QJsonArray>
#include <QUrl>
#include <iostream>

namespace {

// TearDown unsets by this list, so a variable that SetUp sets but that is not named here would
// carry over into later tests of the same process.
const char *const kClientEnvironment[] = {"TALIRO_MEDIA_URL", "TALIRO_MEDIA_ICE_ADDRESS",
    "TALIRO_MEDIA_AUDIO_SINK", "TALIRO_MEDIA_TEST_DEVICES", "TALIRO_MEDIA_JOIN_TIMEOUT_MS"};

} // namespace

void RealMediaTest::SetUp()
{
    // A namespace the machine cannot give skips the test; one that was entered wrongly fails it.
    const QString problem = mediaNamespaceProblem();
    if (!problem.isEmpty()) {
        skipped(problem);
        GTEST_SKIP() << problem.toStdString();
    }
    const QString fault = mediaNamespaceEntryFault();
    ASSERT_TRUE(fault.isEmpty()) << fault.toStdString();
    const QString missing = missingPrerequisite();
    if (!missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    QString why;
    StandInMedia &started = StandInMedia::of(stand.service());
    if (!started.start(&why)) {
        skipped(why);
        GTEST_SKIP() << why.toStdString();
    }
    media = &started;
    qputenv("TALIRO_MEDIA_URL", media->url().toUtf8());
    qputenv("TALIRO_MEDIA_ICE_ADDRESS", media->iceAddress().toUtf8());
    qputenv("TALIRO_MEDIA_AUDIO_SINK", "fakesink sync=false");
    // The machine has no camera or microphone: the test picture and tone
    // are the teacher's.
    qputenv("TALIRO_MEDIA_TEST_DEVICES", "1");
    // An instrumented build enters a media room several times slower.
    qputenv("TALIRO_MEDIA_JOIN_TIMEOUT_MS",
        QByteArray::number(scaledMs(JanusRtcEngine::Config().joinTimeoutMs)));
}

void RealMediaTest::TearDown()
{
    // Googletest calls TearDown after a skipped SetUp too, and media is still null then.
    if (!media)
        return;
    media->stop();
    for (const char *name : kClientEnvironment)
        qunsetenv(name);
}

bool RealMediaTest::registered(const QString &token)
{
    return waitUntil([&] { return media->registerToken(token); });
}

void RealMediaTest::skipped(const QString &why) const
{
    std::cout << m_kind << " tests skipped: " << why.toStdString() << std::endl;
}

RoomMember::RoomMember(const QString &mediaUrl)
    : engine(JanusRtcEngine::configFromEnvironment(QUrl(mediaUrl)))
{
    // Observing starts before any join, so the joined event cannot be missed. The engine is the
    // last data member and is therefore destroyed before the sets its callbacks write to.
    engine.setObserver(this);
}

bool RoomMember::joinRoom(const RtcJoinRequest &request)
{
    engine.join(request);
    return waitUntil([&] { return joined; });
}

void RoomMember::engineRemoteUserLeft(const QString &u)
{
    present.remove(u);
    // A user who leaves with the video still on must not stay listed.
    videos.remove(u);
}

void RoomMember::engineRemoteVideoAvailable(const QString &u, bool on)
{
    if (on)
        videos.insert(u);
    else
        videos.remove(u);
}

void RealMediaClassroomTest::SetUp()
{
    RealMediaTest::SetUp();
    // GTEST_SKIP in the base returns from the base's SetUp only, so the skip has to be checked for
    // here.
    if (IsSkipped())
        return;
    signInStandInTeacher(stand.service());
    Global::shared().liveWindowCreated = false;
    lesson = data().lessonsOn(QDate::currentDate()).first().toObject();
    classId = lesson.value("id").toString();
}

void RealMediaClassroomTest::TearDown()
{
    if (media)
        resetClassroom();
    RealMediaTest::TearDown();
}

// enter() hands over lesson as it stands, so the channel has to be put on before entering.
void RealMediaClassroomTest::putLessonOn(const QString &channelKey)
{
    data().channels.insert(classId, channelKey);
    lesson.insert("channelKey", channelKey);
}

LiveRoomWC *RealMediaClassroomTest::enter()
{
    return enterClassroomForTesting(classId, lesson);
}

bool RealMediaClassroomTest::leave(LiveRoomWC *wc)
{
    wc->window()->close();
    // The registry is asked rather than wc, which may be gone once its window has closed.
    return waitUntil([&] { return !WindowRegistry::shared().isClassroomOpen(); });
}

void RealMediaClassroomTest::resetClassroom()
{
    ZelRoomSocket::sharedSocket().disconnect();
    ZelSocketMsgDispatch::getInstance().reset();
    LiveRoomVC::setDeviceTestTimingForTesting({});
    Global::shared().isTRTC = false;
}

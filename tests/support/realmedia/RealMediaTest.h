#pragma once

// Tests against the stand-in's real media service, inside the program's
// private network namespace (MediaNamespace.cpp, linked into the program).
#include "classroom-service/media/StandInMedia.h"
#include "classroom-service/routes/ServiceData.h"
#include "platform/rtc/janus/JanusRtcEngine.h"

#include "TestSupport.h"

#include <QJsonObject>
#include <QSet>
#include <gtest/gtest.h>

class LiveRoomWC;

// The media service started and the client's engines pointed at it, their
// sound going nowhere, the test picture and tone standing in for the
// machine's missing camera and microphone. Where the program cannot have it, the test is
// skipped with the reason, also on the console as "<kind> tests skipped: …".
class RealMediaTest : public ::testing::Test
{
protected:
    explicit RealMediaTest(const char *kind = "media")
        : m_kind(kind)
    {
    }
    void SetUp() override;
    void TearDown() override;
    // Why a further need of the test is missing (skipped quietly); empty when met.
    virtual QString missingPrerequisite() const { return {}; }
    // The media service's admin side may need a moment after its start.
    bool registered(const QString &token);

    StandInTest stand;
    StandInMedia *media = nullptr; // once started

private:
    void skipped(const QString &why) const;

    const char *m_kind;
};

// Someone in a media room, on an engine made as the client makes it, who
// notes who is present and whose video arrives.
class RoomMember : public RtcEngineQuietObserver
{
public:
    explicit RoomMember(const QString &mediaUrl);
    // Joins and waits until in the room.
    bool joinRoom(const RtcJoinRequest &request);

    bool joined = false;
    QSet<QString> videos; // users whose video arrived
    QSet<QString> present;
    JanusRtcEngine engine;

    void engineJoined(int) override { joined = true; }
    void engineRemoteUserJoined(const QString &u) override { present.insert(u); }
    void engineRemoteUserLeft(const QString &u) override;
    void engineRemoteVideoAvailable(const QString &u, bool on) override;
};

// The teacher signed in and today's first lesson at hand, to be entered on
// the real engine as an entry point enters it.
class RealMediaClassroomTest : public RealMediaTest
{
protected:
    using RealMediaTest::RealMediaTest;
    void SetUp() override;
    void TearDown() override;

    ServiceData &data() { return ServiceData::of(stand.service()); }
    // The service and the lesson both put the class on this channel.
    void putLessonOn(const QString &channelKey);
    // The entry request, then the opener; null without a window.
    LiveRoomWC *enter();
    // Closes the classroom's window and waits until it is gone.
    bool leave(LiveRoomWC *wc);
    // The room socket and its dispatch back to idle, the device test's
    // timing and the engine choice back to their defaults.
    void resetClassroom();

    QJsonObject lesson;
    QString classId;
};

/*
 * Runs a classroom window against a local server inside the test process. SetUp writes a teacher's
 * login and the first lesson of the current date into shared state, open() sends the entry request
 * and builds the window from its reply, and entered() waits until the server lists the teacher.
 * What the server received is read back through actions() and probeNumbers(). The sockets and
 * Global are shared by the whole process, so TearDown closes the windows, then disconnects and
 * puts the default timings back.
 */
#pragma once

// A classroom entered against the in-process stand-in as an entry point
// enters it: the stored login, test-time sockets and probes, the masks seen.
#include "api/HttpHandler.h"
#include "app/shell/Global.h"
#include "app/shell/WindowRegistry.h"
#include "classroom-service/routes/ServiceData.h"
#include "classroom-service/signalling/SignallingStudent.h"
#include "classroom/ClassroomOpener.h"
#include "classroom/LiveRoomVC.h"
#include "classroom/LiveRoomWC.h"
#include "classroom/model/RttProbeLoop.h"
#include "core/Preferences.h"
#include "signalling/MonitorSocket.h"
#include "signalling/ZelRoomSocket.h"
#include "signalling/ZelSocketMsgDispatch.h"

#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

class ClassroomFixture : public ::testing::Test
{
protected:
    // A derived SetUp calls this one first: teacherId, classId and lessonJson are empty until it
    // has run.
    void SetUp() override
    {
        const auto &teacher = ServiceData::of(stand.service()).teacher();
        teacherId = teacher.userId;
        auto &prefs = Preferences::shared();
        prefs.setValue(teacherId, PrefKeys::userId);
        prefs.setValue(teacher.name, PrefKeys::userName);
        prefs.setValue(QStringLiteral("2"), PrefKeys::loginUserType);
        prefs.setValue(QStringLiteral("stand-in-token"), PrefKeys::userToken);
        ZelRoomSocket::sharedSocket().setTiming(
            {std::chrono::milliseconds(20), std::chrono::milliseconds(2000)});
        MonitorSocket::sharedSocket().setBatchCheckInterval(50);
        // Global outlives a test, so the flag is cleared here and again in TearDown; an earlier
        // test's window then doesn't count for this one.
        Global::shared().liveWindowCreated = false;
        Global::shared().isTempClass = false;
        Global::shared().isTRTC = true;
        // The device test passes at once: its card shows and its enter
        // button is pressed (the device test's own tests set their timing).
        LiveRoomVC::setDeviceTestTimingForTesting({0, 11000, true});
        const QJsonArray today = ServiceData::of(stand.service()).lessonsOn(QDate::currentDate());
        // A failed assertion leaves only this function, so a derived SetUp still goes on, with
        // classId empty; GoogleTest then skips the test body.
        ASSERT_FALSE(today.isEmpty());
        lessonJson = today.first().toObject();
        classId = lessonJson.value("id").toString();
    }

    void TearDown() override
    {
        for (QWidget *w : WindowRegistry::shared().windows(WindowKind::LiveRoom))
            w->close();
        spinFor(20);
        ZelRoomSocket::sharedSocket().disconnect();
        ZelSocketMsgDispatch::getInstance().reset();
        MonitorSocket::sharedSocket().disconnect();
        ZelRoomSocket::sharedSocket().setTiming(ZelRoomSocket::Timing());
        MonitorSocket::sharedSocket().setBatchCheckInterval(MonitorSocket::kBatchCheckIntervalMs);
        Global::shared().liveWindowCreated = false;
        LiveRoomVC::setDeviceTestTimingForTesting({});
    }

    SignallingServer &server() { return stand.service().signalling(); }

    // Enters as an entry point does: the entry request, then the opener.
    LiveRoomWC *open()
    {
        std::optional<QVariant> reply;
        // The error callback stores nothing, so a refused entry leaves reply empty: the wait fails
        // its expectation and open() returns nullptr.
        HttpRequest::shared().enterClassroom(
            classId, [&](const QVariant &v) { reply = v; }, [&](const QVariant &) {});
        EXPECT_TRUE(waitUntil([&] { return reply.has_value(); }));
        if (!reply)
            return nullptr;
        LiveRoomWC *wc
            = ClassroomOpener::openFromEntryReply(*reply, ScheduleDetailmodel(lessonJson), nullptr);
        if (wc) {
            // Probes and their follow-ups in test time.
            wc->relateContentVC()->probes().setTiming(30, 400);
            // Connected after the opener has returned, so masks holds only what is emitted from
            // here on. A state with value 2 and text "x" is kept as "2 x".
            auto *mask = wc->relateContentVC()->loadingTipView();
            QObject::connect(mask, &LiveRoomMaskTipView::stateShown, mask,
                [this](RemindTipsType s, const QString &message) {
                    masks.append(QString::number(int(s)) + QLatin1Char(' ') + message);
                });
            QObject::connect(mask, &LiveRoomMaskTipView::maskHidden, mask,
                [this] { masks.append(QStringLiteral("hidden")); });
        }
        return wc;
    }

    // The server's list of "ready" actions grows over the whole test, so after one reconnect a
    // caller passes 2. The last mask event must be a hide; a mask shown again makes this false.
    bool entered(int times = 1)
    {
        return waitUntil([&] {
            return server().enteredMembers(classId).contains(teacherId)
                && actions().count(QStringLiteral("ready")) >= times && masks.endsWith("hidden");
        });
    }

    QStringList actions()
    {
        QStringList list;
        // Each frame gives one entry, even one that parses only in part, so counts match the
        // frames received.
        for (const auto &f : server().receivedOf(1, 6)) {
            ProtoMsg::MemberReconnect m;
            m.ParsePartialFromArray(f.payload.constData(), int(f.payload.size()));
            list.append(QString::fromStdString(m.action()));
        }
        return list;
    }

    QList<quint32> probeNumbers()
    {
        QList<quint32> list;
        for (const auto &f : server().receivedOf(2, 101)) {
            ProtoMsg::ClassroomRTTControl m;
            m.ParsePartialFromArray(f.payload.constData(), int(f.payload.size()));
            list.append(m.sequencenumber());
        }
        return list;
    }

    // A student of this lesson, uid also its shown name.
    SignallingStudent::Login studentLogin(const QString &uid) const
    {
        SignallingStudent::Login login;
        login.uId = uid;
        login.memName = uid;
        login.classId = classId;
        return login;
    }

    // Declared first, so it is destroyed after the other members.
    StandInTest stand;
    QString teacherId;
    QString classId;
    QJsonObject lessonJson;
    // Mask events in order of arrival, not cleared between a first entry and a reconnect.
    QStringList masks;
};

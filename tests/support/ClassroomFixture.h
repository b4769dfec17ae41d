#pragma once

// A classroom entered against the in-process stand-in as an entry point
// enters it: the stored login, test-time sockets and probes, the masks seen.
#include "EnteredStudent.h"
#include "api/HttpHandler.h"
#include "app/shell/Global.h"
#include "app/shell/WindowRegistry.h"
#include "classroom-service/routes/ServiceData.h"
#include "classroom-service/signalling/SeatedStudents.h"
#include "classroom-service/signalling/SignallingStudent.h"
#include "classroom/ClassroomOpener.h"
#include "classroom/LiveRoomVC.h"
#include "classroom/LiveRoomWC.h"
#include "classroom/model/RoomUIGargetManager.h"
#include "classroom/model/RttProbeLoop.h"
#include "core/Preferences.h"
#include "media/model/ClientMemberStatus.h"
#include "panels/OperationTips.h"
#include "signalling/MonitorSocket.h"
#include "signalling/ZelRoomSocket.h"
#include "signalling/ZelSocketMsgDispatch.h"

#include "ClassroomEntry.h"
#include "FakeMediaEngines.h"
#include "RequestsAnswered.h"
#include "RoomRoundTrip.h"
#include "SignedInTeacher.h"
#include "TestSupport.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <google/protobuf/message_lite.h>
#include <gtest/gtest.h>

class ClassroomFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        teacherId = signInStandInTeacher(stand.service()).userId;
        ZelRoomSocket::sharedSocket().setTiming(
            {std::chrono::milliseconds(20), std::chrono::milliseconds(2000)});
        MonitorSocket::sharedSocket().setBatchCheckInterval(50);
        Global::shared().liveWindowCreated = false;
        Global::shared().isTempClass = false;
        Global::shared().isTRTC = true;
        // The device test passes at once: its card shows and its enter
        // button is pressed (the device test's own tests set their timing).
        LiveRoomVC::setDeviceTestTimingForTesting({0, 11000, true});
        ServiceData &data = ServiceData::of(stand.service());
        const QJsonArray today = data.lessonsOn(QDate::currentDate());
        ASSERT_FALSE(today.isEmpty());
        classId = today.first().toObject().value("id").toString();
        // The stand-in's channel depends on the weekday; the teacher is on
        // channel T, and the lesson says so too (else the room's history
        // switches the classroom over while a test runs).
        data.channels.insert(classId, QStringLiteral("T"));
        lessonJson = data.lessonsOn(QDate::currentDate()).first().toObject();
    }

    void TearDown() override
    {
        for (QWidget *w : WindowRegistry::shared().windows(WindowKind::LiveRoom))
            w->close();
        EXPECT_TRUE(waitUntil([] { return !WindowRegistry::shared().isClassroomOpen(); }));
        // A request still on its way when the program ends is left inside
        // Qt's network thread.
        EXPECT_TRUE(requestsAnswered());
        ZelRoomSocket::sharedSocket().disconnect();
        ZelSocketMsgDispatch::getInstance().reset();
        MonitorSocket::sharedSocket().disconnect();
        ZelRoomSocket::sharedSocket().setTiming(ZelRoomSocket::Timing());
        MonitorSocket::sharedSocket().setBatchCheckInterval(MonitorSocket::kBatchCheckIntervalMs);
        Global::shared().liveWindowCreated = false;
        LiveRoomVC::setDeviceTestTimingForTesting({});
    }

    SignallingServer &server() { return stand.service().signalling(); }
    std::function<void(QVariantMap &)> editEntryReply;

    // Enters as an entry point does: the entry request, then the opener
    // (with the reply's sections as editEntryReply leaves them).
    LiveRoomWC *open()
    {
        LiveRoomWC *wc = enterClassroomForTesting(classId, lessonJson, editEntryReply);
        if (wc) {
            // Probes and their follow-ups in test time.
            wc->relateContentVC()->probes().setTiming(30, 400);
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

    bool entered(int times = 1)
    {
        return waitUntil([&] {
            return server().enteredMembers(classId).contains(teacherId)
                && actions().count(QStringLiteral("ready")) >= times && masks.endsWith("hidden");
        });
    }

    // The controller of a classroom opened and entered, or null. An earlier
    // classroom's ready and hidden mask, or the room not yet letting its
    // connection go, do not pass for this entry.
    LiveRoomVC *enter()
    {
        masks.clear();
        const qsizetype before = actions().count(QStringLiteral("ready"));
        LiveRoomWC *wc = open();
        if (!wc || !entered(int(before) + 1))
            return nullptr;
        return wc->relateContentVC();
    }

    // Closes the classroom's window as the teacher leaves, and once the room
    // has let the teacher go enters the classroom again: the new controller,
    // or null. What the teacher sent before is forgotten.
    LiveRoomVC *enterAgain()
    {
        for (QWidget *w : WindowRegistry::shared().windows(WindowKind::LiveRoom))
            w->close();
        if (!waitUntil([&] {
                return !WindowRegistry::shared().isClassroomOpen()
                    && !server().connectedMembers(classId).contains(teacherId);
            }))
            return nullptr;
        server().clearReceived();
        masks.clear();
        return enter();
    }

    // The room's connection dropped until the classroom masks it, then let
    // in again: true once the classroom has entered for the `times`th time
    // and handled what the room replayed.
    bool reconnect(int times)
    {
        const quint16 port = server().port();
        server().close();
        return waitUntil([&] { return masks.contains(QStringLiteral("5 重连中...")); })
            && server().listen(QHostAddress::LocalHost, port) == port && entered(times)
            && handledSoFar();
    }

    // A frame from the server to the teacher, handled before it returns,
    // with what its handling queued on the main thread.
    void deliver(quint16 module, quint16 type, const google::protobuf::MessageLite &message)
    {
        const std::string bytes = message.SerializePartialAsString();
        server().sendFrame(
            classId, teacherId, module, type, QByteArray(bytes.data(), qsizetype(bytes.size())));
        EXPECT_TRUE(handledSoFar());
    }

    // True once what the teacher sent so far, with what the main thread had
    // queued, has reached the server.
    bool sentSoFar() { return waitForQueuedWork() && roundTrip.sentThrough(server()); }

    // True once every frame the server sent the teacher so far has been
    // handled, with what the handling queued on the main thread.
    bool handledSoFar()
    {
        return roundTrip.through(server(), classId, teacherId) && waitForQueuedWork();
    }

    // What the teacher sent of one module and type, in order.
    template<typename T> QList<T> sent(quint16 module, quint16 type)
    {
        QList<T> list;
        for (const auto &f : server().receivedOf(module, type)) {
            T m;
            m.ParsePartialFromArray(f.payload.constData(), int(f.payload.size()));
            list.append(m);
        }
        return list;
    }

    QStringList actions()
    {
        QStringList list;
        for (const auto &m : sent<ProtoMsg::MemberReconnect>(1, 6))
            list.append(QString::fromStdString(m.action()));
        return list;
    }

    QList<quint32> probeNumbers()
    {
        QList<quint32> list;
        for (const auto &m : sent<ProtoMsg::ClassroomRTTControl>(2, 101))
            list.append(m.sequencenumber());
        return list;
    }

    // The operation tips shown, oldest first.
    static QStringList tips()
    {
        QStringList list;
        for (QPushButton *tip : OperationTips::shared().tipsV())
            list.append(tip->text());
        return list;
    }

    static std::shared_ptr<ClientMemberStatus> record(const QString &uid)
    {
        return RoomUIGargetManager::shared().memStatusList.value(uid);
    }

    // Makes the day's lesson with the most students this test's lesson,
    // its students seated by the stand-in as they come; returns how many.
    qsizetype seatLargestLesson()
    {
        qsizetype most = 0;
        for (const QJsonValue &v :
            ServiceData::of(stand.service()).lessonsOn(QDate::currentDate())) {
            const QJsonObject lesson = v.toObject();
            if (lesson.value("studentIdList").toArray().size() > most) {
                most = lesson.value("studentIdList").toArray().size();
                lessonJson = lesson;
            }
        }
        classId = lessonJson.value("id").toString();
        SeatedStudents &seated = SeatedStudents::of(stand.service());
        seated.setSteps({3, 2, 0, 0});
        seated.setEnabled(true);
        return most;
    }
    // The teacher's stored classroom layout: camera area type (2: the dock
    // on the right), whether it shows, logo place.
    void saveSetting(int areaType, bool shown, int logo = 1)
    {
        ServiceData::of(stand.service())
            .saveClassroomSetting(teacherId,
                QJsonObject {{"uId", teacherId}, {"cameraAreaType", areaType},
                    {"logoPositionType", logo}, {"cameraAreaShow", shown}});
    }
    QString idOf(int i) { return lessonJson.value("studentIdList").toArray()[i].toString(); }
    QString nameOf(int i) { return lessonJson.value("studentNameList").toArray()[i].toString(); }

    // Connects a student of this lesson; true once the room has it.
    bool connectStudent(SignallingStudent &student) { return enterRoom(student, server().port()); }

    // A student of this lesson, uid also its shown name.
    SignallingStudent::Login studentLogin(const QString &uid) const
    {
        return memberLogin(uid, classId);
    }

    FakeMediaEngines fakeMedia; // the classroom carries no media
    StandInTest stand;
    RoomRoundTrip roundTrip;
    QString teacherId;
    QString classId;
    QJsonObject lessonJson;
    QStringList masks;
};

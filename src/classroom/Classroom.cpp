#include "classroom/Classroom.h"

#include "api/ScheduleDetailmodel.h"
#include "classroom/ClassroomNeighbours.h"
#include "classroom/LiveRoomVC.h"

#include <QMetaType>
#include <QPointer>

namespace {

// The controller's own lesson clock and device report, behind the hooks the
// classroom calls them through (tests leave them out unless they test them).
class RoomLessonClock : public ClassroomLessonClock
{
public:
    void start(LiveRoomVC &room) override
    {
        m_room = &room;
        room.startClassTimeTips();
    }
    void stop() override
    {
        if (m_room)
            m_room->stopClassTimeTips();
    }

private:
    QPointer<LiveRoomVC> m_room;
};

class RoomScreenShare : public ClassroomScreenShare
{
public:
    explicit RoomScreenShare(LiveRoomVC &room)
        : m_room(&room)
    {
    }
    bool isOpen() const override { return m_room && m_room->screenShareWC; }
    void stop() override
    {
        if (m_room)
            m_room->stopScreenShare();
    }

private:
    QPointer<LiveRoomVC> m_room;
};

class RoomDeviceReport : public ClassroomDeviceReport
{
public:
    void report(LiveRoomVC &room, int reason) override { room.reportDeviceStatus(quint8(reason)); }
};

} // namespace

namespace Classroom {

void install()
{
    // "presentCheckReport" carries the lesson to the schedule pages.
    qRegisterMetaType<ScheduleDetailmodel>();
    installRoomNeighbours();
}

void installRoomNeighbours()
{
    ClassroomNeighbours &n = ClassroomNeighbours::shared();
    n.lessonClock = [](LiveRoomVC &) { return std::make_unique<RoomLessonClock>(); };
    n.deviceReport = [](LiveRoomVC &) { return std::make_unique<RoomDeviceReport>(); };
    n.screenShare = [](LiveRoomVC &room) { return std::make_unique<RoomScreenShare>(room); };
}

} // namespace Classroom

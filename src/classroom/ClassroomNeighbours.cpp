#include "classroom/ClassroomNeighbours.h"

#include "classroom/LiveRoomVC.h"
#include "classroom/LiveRoomWC.h"

#include <QTimer>

void ClassroomMedia::enterDeviceTestMode(LiveRoomVC &room)
{
    // Without media the test ends at once and the room counts as joined.
    QPointer<LiveRoomVC> guard(&room);
    QTimer::singleShot(0, &room, [guard] {
        if (!guard)
            return;
        if (guard->delegate)
            guard->delegate->setCloseButtonHidden(false);
        guard->mediaRoomJoined();
    });
}

ClassroomNeighbours &ClassroomNeighbours::shared()
{
    static ClassroomNeighbours instance;
    return instance;
}

namespace {

template<typename T>
std::unique_ptr<T> build(const ClassroomNeighbours::Factory<T> &factory, LiveRoomVC &room)
{
    if (factory)
        if (std::unique_ptr<T> made = factory(room))
            return made;
    return std::make_unique<T>();
}

} // namespace

ClassroomNeighbours::Set ClassroomNeighbours::make(LiveRoomVC &room) const
{
    Set s;
    s.media = build(media, room);
    s.board = build(board, room);
    s.documents = build(documents, room);
    s.panels = build(panels, room);
    s.chat = build(chat, room);
    s.recorder = build(recorder, room);
    s.lessonClock = build(lessonClock, room);
    s.screenShare = build(screenShare, room);
    s.classBreak = build(classBreak, room);
    s.player = build(player, room);
    s.deviceReport = build(deviceReport, room);
    return s;
}

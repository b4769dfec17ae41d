/*
 * Assembles the set of subsystem objects for one classroom from the factories held in a shared
 * registry. The factories are consulted at each make call, so one registered later affects only
 * sets made afterwards.
 */
#include "classroom/ClassroomNeighbours.h"

#include "classroom/LiveRoomVC.h"

ClassroomNeighbours &ClassroomNeighbours::shared()
{
    static ClassroomNeighbours instance;
    return instance;
}

namespace {

// An unset factory and one that returns null both end in a plain T, so no pointer in the Set is
// null.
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
    s.board = build(board, room);
    s.documents = build(documents, room);
    s.panels = build(panels, room);
    s.chat = build(chat, room);
    s.recorder = build(recorder, room);
    s.lessonClock = build(lessonClock, room);
    s.screenShare = build(screenShare, room);
    s.player = build(player, room);
    s.deviceReport = build(deviceReport, room);
    s.webContent = build(webContent, room);
    s.timer = build(timer, room);
    s.homework = build(homework, room);
    return s;
}

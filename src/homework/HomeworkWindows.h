#pragma once

#include "classroom/ClassroomNeighbours.h"

#include <QPointer>

class LiveRoomVC;

// The classroom's homework windows: made from the room's homework controls
// (only live ones), registered by homework key, and handed every control of
// their key.
//
// Main thread.
class HomeworkWindows : public ClassroomHomework
{
public:
    explicit HomeworkWindows(LiveRoomVC &room);

    void receiveHomework(const ProtoMsg::HomeworkControl &msg) override;

private:
    QPointer<LiveRoomVC> m_room;
};

namespace Homework {
// Registers the homework windows with the classroom and the window base.
void install();
} // namespace Homework

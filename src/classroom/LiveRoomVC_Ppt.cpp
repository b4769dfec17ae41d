// Slide decks: their control messages are the documents' to apply.
#include "classroom/LiveRoomVC.h"

void LiveRoomVC::receivePPTControlMsg(ZelRoomSocket &, const ProtoMsg::PptControl *msg)
{
    if (!msg || m_closed)
        return;
    m_neighbours.documents->receivePPTControlMsg(*msg);
}

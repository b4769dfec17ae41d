// Page documents: their control messages are the documents' to apply.
#include "classroom/LiveRoomVC.h"

#include "core/Log.h"

void LiveRoomVC::receiveDocumentControlMsg(ZelRoomSocket &, const ProtoMsg::DocumentControl *msg)
{
    if (!msg || m_closed)
        return;
    m_neighbours.documents->receiveDocumentControlMsg(*msg);
}

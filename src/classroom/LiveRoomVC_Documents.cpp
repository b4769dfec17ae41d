// Page documents: their control messages are the documents' to apply.
#include "classroom/LiveRoomVC.h"

#include "core/Log.h"

void LiveRoomVC::receiveDocumentControlMsg(ZelRoomSocket &, const ProtoMsg::DocumentControl *msg)
{
    if (!msg || m_closed)
        return;
    m_neighbours.documents->receiveDocumentControlMsg(*msg);
}

void LiveRoomVC::receiveCoursewareControlMsg(
    ZelRoomSocket &, const ProtoMsg::CoursewareControl *msg)
{
    if (!msg || m_closed)
        return;
    currentEntity = *msg;
    consoleLog(QStringLiteral("导学案消息cid：") + QString::fromStdString(msg->cid()));
}

// Lectures: their windows are the documents' to apply; the room keeps the
// last lecture control for the question attachments.
#include "classroom/LiveRoomVC.h"

#include "core/Log.h"

void LiveRoomVC::receiveCoursewareControlMsg(
    ZelRoomSocket &, const ProtoMsg::CoursewareControl *msg)
{
    if (!msg || m_closed)
        return;
    consoleLog(QStringLiteral("导学案消息cid：") + QString::fromStdString(msg->cid()));
    if (!m_neighbours.documents->receiveCoursewareControlMsg(*msg))
        return;
    currentEntity = *msg;
}

void LiveRoomVC::receiveSubjectControl(ZelRoomSocket &, const ProtoMsg::SubjectControl *msg)
{
    if (!msg || m_closed)
        return;
    consoleLog(QStringLiteral("题目消息cid：") + QString::fromStdString(msg->ShortDebugString()));
    m_neighbours.documents->receiveSubjectControl(*msg);
}

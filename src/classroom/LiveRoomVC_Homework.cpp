// Homework windows: every homework control of the room goes to the homework
// neighbour, which makes and keeps the windows; the windows' moves, size
// changes and closing go out as window controls; a final submission reloads
// the lesson's homework data.
#include "classroom/LiveRoomVC.h"

#include "api/HttpHandler.h"
#include "core/Log.h"
#include "signalling/ZelRoomSocket.h"

void LiveRoomVC::receiveHomework(ZelRoomSocket &, const ProtoMsg::HomeworkControl *msg)
{
    if (!msg)
        return;
    consoleLog(QStringLiteral("课首作业消息:") + QString::fromStdString(msg->ShortDebugString()));
    if (m_closed || !m_neighbours.homework)
        return;
    m_neighbours.homework->receiveHomework(*msg);
}

void LiveRoomVC::moveHomeworkWindow(HomeworkWindowHandle &window, double x, double y)
{
    ProtoMsg::WindowControl w;
    w.set_wid(window.homeworkCid().toStdString());
    w.set_x(float(x));
    w.set_y(float(y));
    ZelRoomSocket::sharedSocket().sendWindowControl(w);
}

void LiveRoomVC::toggleHomeworkWindowSize(bool maximised, HomeworkWindowHandle &window)
{
    sendWindowSizeToggle(maximised, window.homeworkCid());
}

void LiveRoomVC::sendWindowSizeToggle(bool maximised, const QString &wid)
{
    ProtoMsg::WindowControl w;
    w.set_wid(wid.toStdString());
    w.set_windowstatus(
        maximised ? ProtoMsg::WINDOW_STATUS_MAXIMIZED : ProtoMsg::WINDOW_STATUS_NORMALIZED);
    ZelRoomSocket::sharedSocket().sendWindowControl(w);
}

void LiveRoomVC::closeHomeworkWindow(HomeworkWindowHandle &window)
{
    if (QWidget *view = window.homeworkView()) {
        view->hide();
        view->setParent(nullptr);
    }
    ProtoMsg::WindowControl w;
    w.set_wid(window.homeworkCid().toStdString());
    w.set_windowstatus(ProtoMsg::WINDOW_STATUS_CLOSE);
    ZelRoomSocket::sharedSocket().sendWindowControl(w);
}

void LiveRoomVC::homeworkFinalSubmitted()
{
    const std::optional<QString> tableId = entity ? entity->tableId : std::nullopt;
    if (!tableId)
        return;
    // Only read: nothing in the classroom shows it.
    HttpRequest &http = HttpRequest::shared();
    http.getHomeworkLesson(*tableId);
    http.getLastHomeworkLesson(*tableId);
}

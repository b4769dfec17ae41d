// The countdown timer: its window opened from the more-tools pop-up, the
// page's start, the teacher's drops and close sent as window controls, the
// room's timer controls obeyed. The study-hub answer timers' panel.
#include "classroom/LiveRoomVC.h"

#include "classroom/model/RoomUIGargetManager.h"
#include "core/Log.h"
#include "panels/StudyHubTimeView.h"
#include "signalling/ZelRoomSocket.h"

#include <QDateTime>
#include <cmath>

namespace {

// "cd_timer_" and the lesson's id; none without a lesson id.
std::optional<QString> timerId(const std::optional<ScheduleDetailmodel> &entity)
{
    if (!entity || !entity->tableId || entity->tableId->isEmpty())
        return std::nullopt;
    return QStringLiteral("cd_timer_") + *entity->tableId;
}

} // namespace

void LiveRoomVC::openCountdownTimer()
{
    m_neighbours.timer->openCountdownTimer();
}

void LiveRoomVC::sendCountdownTimerControl(const QString &webDuration, int kind, double x, double y)
{
    const std::optional<QString> id = timerId(entity);
    if (!id)
        return;
    m_neighbours.timer->setTimerId(*id);
    ProtoMsg::WindowControl control;
    control.set_wid(id->toStdString());
    switch (kind) {
    case 1: {
        ProtoMsg::CDTimerControls *timer = control.mutable_cdtimer();
        timer->set_cid(id->toStdString());
        timer->set_controltype(ProtoMsg::CDTIMER_CONTROL_TYPE_OPEN);
        timer->set_webduration(webDuration.toStdString());
        // When the count started, in seconds: whoever enters later shows
        // what is left of it.
        timer->set_z(QDateTime::currentSecsSinceEpoch());
        control.set_windowstatus(ProtoMsg::WINDOW_STATUS_OPEN);
        break;
    }
    case 2:
        // Nothing unusable goes on the wire.
        if (!std::isfinite(x) || !std::isfinite(y))
            return;
        control.set_x(float(x));
        control.set_y(float(y));
        break;
    case 3:
        control.set_windowstatus(ProtoMsg::WINDOW_STATUS_CLOSE);
        break;
    default:
        return;
    }
    ZelRoomSocket::sharedSocket().sendWindowControl(control);
}

void LiveRoomVC::receiveTimer(ZelRoomSocket &, const ProtoMsg::CDTimerControls *msg)
{
    if (!msg)
        return;
    consoleLog(QStringLiteral("receiveTimer: ") + QString::fromStdString(msg->ShortDebugString()));
    m_neighbours.timer->receiveTimer(*msg);
}

void LiveRoomVC::startStudyHubTimer(const QRect &frame)
{
    if (!m_studyHubTimeView) {
        m_studyHubTimeView = new StudyHubTimeView(
            [] { return RoomUIGargetManager::shared().memStatusList.values(); }, view());
        m_studyHubTimeView->setGeometry(frame);
        m_studyHubTimeView->show();
    }
    m_studyHubTimeView->startTimer();
}

StudyHubTimeView *LiveRoomVC::studyHubTimeView() const
{
    return m_studyHubTimeView;
}

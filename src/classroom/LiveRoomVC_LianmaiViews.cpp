// The lianmai dialogs (the panel and the students' request alerts) and the
// connected-users pop-up over the classroom: dialogs are hidden to close
// and shown again to be reused, always above everything.
#include "classroom/LiveRoomVC.h"

#include "classroom/LiveRoomWC.h"
#include "classroom/model/MemberRecordRules.h"
#include "classroom/model/RoomUIGargetManager.h"
#include "core/DelayedCall.h"
#include "core/Log.h"
#include "media/model/ClientMemberStatus.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "panels/ConnectedUserView.h"
#include "panels/LayerStack.h"
#include "panels/LeftToolView.h"
#include "panels/LianmaiAlarmManager.h"
#include "panels/StudyHubAlertView.h"

#include <QScreen>

using namespace MemberRecordRules;

namespace {

QString text(const std::string &s)
{
    return QString::fromStdString(s);
}

// Null both for a student who never had an alert and for one whose alert has been destroyed, since
// the list holds guarded pointers.
StudyHubAlertView *requestAlertOf(const QString &uid)
{
    return qobject_cast<StudyHubAlertView *>(
        RoomUIGargetManager::shared().lianmaiUIList.value(uid).data());
}

} // namespace

// Each student has one alert, kept in lianmaiUIList while hidden and filled again by the next
// request, so repeated requests do not pile up dialogs.
void LiveRoomVC::showRequestAlert(const ProtoMsg::MicConnection &msg)
{
    const QString uid = text(msg.uid());
    StudyHubAlertView *alert = requestAlertOf(uid);
    const bool made = !alert;
    if (made) {
        alert = new StudyHubAlertView(view()->rect(), view());
        alert->delegate = this;
    }
    // The new message replaces the earlier one, so a reused alert holds just the latest request.
    alert->toDealMsgs = QList<ProtoMsg::MicConnection> {msg};
    alert->lianmaiAction = StudyAlertAction::receiveApplyLianmai;
    alert->update(StudyAlertAction::receiveApplyLianmai);
    if (made) {
        consoleLog(QStringLiteral("申请连麦uid:") + uid);
        RoomUIGargetManager::shared().lianmaiUIList.insert(uid, alert);
    }
    // Placing comes before showing because it may change the parent, and Qt hides a widget when
    // its parent changes.
    placeRequestAlert(alert);
    alert->show();
    LayerStack::setLayer(alert, LayerStack::kDialogLayer);
}

// An alert has two homes: a floating tool window over the screen during a share, and a child
// filling the classroom view otherwise. Calling this again moves it between them.
void LiveRoomVC::placeRequestAlert(StudyHubAlertView *alert)
{
    QWidget *room = delegate ? static_cast<QWidget *>(delegate->window()) : nullptr;
    // Changing the parent hides the widget, so its visibility is noted here and restored at the
    // end; a closed alert stays closed.
    const bool shown = !alert->isHidden();
    if (LiveRoomVLayoutManager::shared().isSharing && room) {
        // The strip beside a share is narrower than the card, which would be
        // cut: it floats whole, its own size, in the middle of the screen.
        if (!alert->isWindow())
            alert->setParent(room,
                Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                    | Qt::NoDropShadowWindowHint);
        const QRect area
            = room->screen() ? room->screen()->availableGeometry() : QRect(0, 0, 1200, 680);
        // A card of 400 by 300 in the fallback area of 1200 by 680 lands at (400, 190).
        QRect card(QPoint(), alert->bgView->size());
        card.moveCenter(area.center());
        alert->setGeometry(card);
    } else {
        // Only a floating alert needs its parent changed; one already in the view just takes the
        // view's current size.
        if (alert->isWindow())
            alert->setParent(view());
        alert->setGeometry(view()->rect());
    }
    alert->setVisible(shown);
}

// The list is shared by the process, so alerts are picked by parent: the view for a docked one,
// its window for a floating one. Entries whose alert is gone are skipped.
void LiveRoomVC::placeRequestAlerts()
{
    for (const QPointer<QObject> &each : RoomUIGargetManager::shared().lianmaiUIList)
        if (auto *alert = qobject_cast<StudyHubAlertView *>(each.data());
            alert && (alert->parentWidget() == view() || alert->parentWidget() == view()->window()))
            placeRequestAlert(alert);
}

// The panel is made once and reused. If it is already showing, the call leaves it as it is.
void LiveRoomVC::openLianmaiPanel()
{
    if (!studyAlert) {
        studyAlert = new StudyHubAlertView(view()->rect(), view());
        studyAlert->delegate = this;
        studyAlert->hide();
    } else if (!studyAlert->isHidden()) {
        return;
    }
    // The view may have been resized while the panel was hidden, so it is fitted again at each
    // opening.
    studyAlert->setGeometry(view()->rect());
    studyAlert->show();
    LayerStack::setLayer(studyAlert, LayerStack::kDialogLayer);
    studyAlert->update(StudyAlertAction::sendMultiLianmai);
}

// Unlike hideRequestAlert, which leaves the ring to its caller, this ends the student's ring too,
// even where no alert exists.
void LiveRoomVC::memberLeftStudyHub(const QString &uid)
{
    if (StudyHubAlertView *alert = requestAlertOf(uid))
        alert->hide();
    LianmaiAlarmManager::shared().cancelRinging(uid);
}

// Membership changes redraw just a visible panel, and raise it again; a hidden one is updated when
// it next opens.
void LiveRoomVC::refreshLianmaiPanelForMembers()
{
    if (!studyAlert || studyAlert->isHidden())
        return;
    LayerStack::setLayer(studyAlert, LayerStack::kDialogLayer);
    studyAlert->update(StudyAlertAction::sendMultiLianmai);
}

void LiveRoomVC::showConnectedUsers()
{
    // Entering does not cancel a hide still pending from the last leave.
    ConnectedUserView *popup = connectedUserView();
    // A missing entity or class type counts as not one-to-many, and the pop-up is hidden.
    const bool oneToMany = entity && entity->classType && *entity->classType == 1;
    if (!oneToMany) {
        popup->hide();
        return;
    }
    const QList<Record> members = connectedOnStage(
        RoomUIGargetManager::shared().memStatusList, LiveRoomVLayoutManager::shared().teacherId());
    if (members.isEmpty()) {
        popup->hide();
        return;
    }
    const QRect bar = leftToolView()->geometry();
    // The right() and bottom() of a QRect lie one pixel inside the edge, hence the + 1. In a view
    // 1200 wide at x 0 the pop-up starts at 1040; three members make it 130 high.
    popup->setGeometry(view()->geometry().right() + 1 - 160, bar.bottom() + 1 - 120, 100,
        30 * int(members.size()) + 40);
    popup->reload(members);
    popup->show();
    LayerStack::setLayer(popup, LayerStack::kDialogLayer);
}

void LiveRoomVC::hideConnectView()
{
    // While entered is set the pop-up stays open, so the pointer can move onto it from the button.
    if (m_connectedUserView && !m_connectedUserView->entered)
        m_connectedUserView->hide();
}

void LiveRoomVC::lianmaiButtonLeft()
{
    // The 250 ms leave time to reach the pop-up; entered is read when they are over, not when the
    // button is left.
    DelayedCall::restart(
        this, QStringLiteral("hideConnectView"), 250, [this] { hideConnectView(); });
}

ConnectedUserView *LiveRoomVC::connectedUserView()
{
    if (!m_connectedUserView) {
        // This size is provisional: showConnectedUsers sets the real geometry before showing it.
        m_connectedUserView = new ConnectedUserView(QRect(0, 0, 100, 70), view());
        m_connectedUserView->hide();
    }
    return m_connectedUserView;
}

void LiveRoomVC::hideRequestAlert(const QString &uid)
{
    if (StudyHubAlertView *alert = requestAlertOf(uid))
        alert->hide();
}

void LiveRoomVC::closeLianmaiAlert(StudyHubAlertView *alert)
{
    if (alert)
        alert->hide();
}

// A hidden panel is updated too; before the first opening there is none, and nothing happens.
void LiveRoomVC::refreshLianmaiPanel()
{
    if (studyAlert)
        studyAlert->update(StudyAlertAction::sendMultiLianmai);
}

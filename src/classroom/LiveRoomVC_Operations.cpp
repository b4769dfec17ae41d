// Operations on members (stage, microphone, drawing right, hands), received
// from the room, and the roster's buttons that ask for them. The teacher's
// own sends change nothing here: records, tiles and rows follow the echo.
#include "classroom/LiveRoomVC.h"

#include "classroom/RoomPresses.h"
#include "classroom/model/MemberRecordRules.h"
#include "classroom/model/RoomUIGargetManager.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "media/CameraIconView.h"
#include "media/model/ClientMemberStatus.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "panels/OperationTips.h"
#include "signalling/ZelRoomSocket.h"

using namespace MemberRecordRules;

namespace {

QString text(const std::string &s)
{
    return QString::fromStdString(s);
}

QString ownId()
{
    return Preferences::shared().value(PrefKeys::userId).toString();
}

// The tile stays in cameraIcons and keeps its record. Its missing parent is what the stage
// branches below test to see that it has to be put back.
void takeOffBoard(CameraIconView *tile)
{
    tile->hide();
    tile->setParent(nullptr);
    tile->hideExtraView();
}

} // namespace

// Sorts a received operation by whom it concerns. Nothing is applied once the classroom is closed.
void LiveRoomVC::receiveOperationMsg(ZelRoomSocket &, const ProtoMsg::OperationMessage *msg)
{
    if (!msg || m_closed)
        return;
    switch (operationScope(*msg)) {
    case OperationScope::individual:
        applyIndividualOperation(*msg);
        break;
    case OperationScope::allStudents:
        applyOperationToAll(*msg);
        break;
    case OperationScope::ignored:
        break;
    }
}

// Works through the named members one by one: record and row first, then the stage, then the hand.
// A member without a record still has the tiles put on or taken off the stage, but gets no row or
// hand update.
void LiveRoomVC::applyIndividualOperation(const ProtoMsg::OperationMessage &msg)
{
    consoleLog(QStringLiteral("收到个体操作消息：") + text(msg.ShortDebugString()));
    auto &records = RoomUIGargetManager::shared().memStatusList;
    auto &layout = LiveRoomVLayoutManager::shared();
    const ProtoMsg::MemberProps &props = msg.props();
    for (const std::string &raw : msg.effectedid()) {
        const QString uid = text(raw);
        const auto record = records.value(uid);
        QList<CameraIconView *> tiles;
        for (const QPointer<CameraIconView> &tile : std::as_const(cameraIcons))
            if (tile && tile->uid == uid)
                tiles.append(tile);
        if (record) {
            // Changed once per member and before the tiles, which all share this record and draw
            // from it.
            record->updateProps(props);
            for (CameraIconView *tile : std::as_const(tiles)) {
                tile->clientMemProps = record;
                tile->applyMemberProps();
            }
            updateRosterMember(uid, record);
        }
        if (props.has_stagestatus()) {
            for (CameraIconView *tile : std::as_const(tiles)) {
                // Any value but 1 counts as off the stage.
                if (props.stagestatus() != 1) {
                    takeOffBoard(tile);
                    layout.removeCamera(uid);
                    continue;
                }
                // Already on the board: a repeated call to the stage must not dock the tile again
                // or restart its video.
                if (tile->parentWidget())
                    continue;
                tile->setParent(view());
                tile->extraView()->delegate = this;
                // While all cameras are hidden the tile joins the dock without being shown, and
                // its size and dragging state are reset. No layout is run, as nothing visible has
                // changed.
                if (layout.isHiddenAllCamaras) {
                    tile->isScale = false;
                    tile->dragable = true;
                    layout.setCameraDocked(tile, true);
                    tile->hide();
                } else {
                    tile->show();
                    layout.setCameraDocked(tile, true);
                    // The order runs from the side the cameras take, to the areas, to the tiles
                    // within them. The documents come last, after the cameras have been placed.
                    layout.parkPosition = layout.parkPositionFromOuter;
                    layout.computeAreas();
                    layout.layoutDock();
                    layout.layoutMaxArea();
                    m_neighbours.documents->relayoutDocuments();
                }
                // Reached for a hidden tile as well, so its video is connected whether or not the
                // cameras are showing.
                startMemberVideo(uid);
            }
        }
        // The field runs the other way round: handup 0 reaches updateHandsUp as true, any other
        // value as false.
        if (props.has_handup() && record)
            updateHandsUp(props.handup() == 0, record);
    }
}

// Works from the tiles and not from a list of ids. The order matters: records change first, then
// the stage follows, and the roster is reloaded after both so that its rows show the new state.
void LiveRoomVC::applyOperationToAll(const ProtoMsg::OperationMessage &msg)
{
    consoleLog(QStringLiteral("收到全体消息：") + text(msg.ShortDebugString()));
    auto &records = RoomUIGargetManager::shared().memStatusList;
    auto &layout = LiveRoomVLayoutManager::shared();
    const ProtoMsg::MemberProps &props = msg.props();
    const QString own = ownId();
    // The teacher's own tile is left out, so an operation on the whole class does not act on the
    // person who gave it. Tiles whose status is not 0 are left out too.
    QList<CameraIconView *> students;
    for (const QPointer<CameraIconView> &tile : std::as_const(cameraIcons))
        if (tile && tile->tcpStatus == 0 && tile->uid != own)
            students.append(tile);

    if (props.has_speakable() || props.has_actionable() || props.has_stagestatus()) {
        for (CameraIconView *tile : std::as_const(students)) {
            const auto record = tile->uid ? records.value(*tile->uid) : nullptr;
            if (record)
                record->updateProps(props);
            tile->clientMemProps = record;
            tile->applyMemberProps();
        }
    }
    if (props.has_stagestatus()) {
        for (CameraIconView *tile : std::as_const(students)) {
            if (props.stagestatus() != 1) {
                takeOffBoard(tile);
                // Only tiles that are off the board are docked in the branch below, so students
                // already on the stage keep their place.
                layout.removeCamera(tile->uid.value_or(QString()));
            } else if (!tile->parentWidget()) {
                tile->setParent(view());
                tile->extraView()->delegate = this;
                tile->show();
                layout.dockCamera(tile);
                if (tile->uid)
                    startMemberVideo(*tile->uid);
            }
        }
        OperationTips::shared().showTip(props.stagestatus() == 0 ? QStringLiteral("全体学员下台")
                                                                 : QStringLiteral("全体学员上台"),
            view());
    }
    reloadRosterStudents();
    // A hand concerns one member even in a message to all, so only the first id is read.
    if (msg.effectedid_size() > 0 && props.has_handup())
        if (const auto record = records.value(text(msg.effectedid(0))))
            updateHandsUp(props.handup() == 0, record);
    if (props.has_speakable()) {
        if (props.speakable() == 1) {
            // Lifting the silence also clears the local microphone's off state; imposing it
            // changes no local microphone here and only shows the tip.
            setLocalMicrophoneOff(false);
            OperationTips::shared().showTip(QStringLiteral("全体学员被取消禁言"), view());
        } else {
            OperationTips::shared().showTip(QStringLiteral("全体学员被禁言"), view());
        }
    }
    if (props.has_actionable())
        OperationTips::shared().showTip(props.actionable() != 0
                ? QStringLiteral("全体学员被授权")
                : QStringLiteral("全体学员被取消授权"),
            view());
}

// Turns a press in a roster row into a request for the opposite of the member's present state. The
// message is filled step by step, and a return on the way drops it unsent. The member's record is
// only read, never changed.
void LiveRoomVC::handleRosterButton(int tag, const std::shared_ptr<ClientMemberStatus> &member)
{
    const QString own = ownId();
    const QString memberId = member && member->uid ? *member->uid : QString();
    // Only a value of exactly 1 counts as on in the calls below, so any other value, or no member
    // at all, asks for 1.
    const auto toggled = [](bool isOn) { return isOn ? 0 : 1; };
    ProtoMsg::OperationMessage m;
    m.set_type(ProtoMsg::OPERATIONMSG_NORMAL);
    m.add_operatorid(own.toStdString());
    m.add_effectedid(memberId.toStdString());
    ProtoMsg::MemberProps *props = m.mutable_props();
    switch (tag) {
    case 10:
        // The limit is checked only when somebody is to come up. With six on the stage a seventh
        // may join; with seven the press is refused with a tip, while bringing a member down stays
        // possible.
        if (member && member->memPro.stagestatus() == 0
            && stageCount(RoomUIGargetManager::shared().memStatusList) >= 7) {
            OperationTips::shared().showTip(QStringLiteral("当前台上人数已满"), rosterNoticeView());
            return;
        }
        props->set_stagestatus(toggled(member && member->memPro.stagestatus() == 1));
        break;
    case 11:
        props->set_actionable(toggled(member && member->memPro.actionable() == 1));
        break;
    case 12:
        // The microphone can only be switched for a member on the stage, so the press ends here
        // with a tip that says so.
        if (member && member->memPro.stagestatus() == 0) {
            OperationTips::shared().showTip(
                QStringLiteral("如需更换麦克风状态，请先将学生上台"), rosterNoticeView());
            return;
        }
        props->set_speakable(toggled(member && member->memPro.speakable() == 1));
        break;
    default:
        // The row's cup cell (13) only shows a count.
        return;
    }
    // The row changes when the room relays it: kept for the reconnect, it
    // would change a student out of the teacher's sight.
    if (RoomPresses::refusedWhileAway(rosterNoticeView()))
        return;
    ZelRoomSocket::sharedSocket().sendOperationMsg(m);
}

// Members' presence: the registry of member records, the tiles that follow
// it (made on a member's first entry, shown and docked on the stage, taken
// off the board on leaving), the notices of entering and leaving, and the
// members' device reports.
#include "classroom/LiveRoomVC.h"

#include "app/shell/Global.h"
#include "classroom/model/MemberRecordRules.h"
#include "classroom/model/RoomUIGargetManager.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "media/CameraIconView.h"
#include "media/model/ClientMemberStatus.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "panels/OperationTips.h"

#include <limits>

namespace {

QString text(const std::string &s)
{
    return QString::fromStdString(s);
}

// Gives nothing when the id is not stored as text. Callers compare it with another optional, so a
// missing own id never equals a uid that is present.
std::optional<QString> ownUserId()
{
    const QVariant v = Preferences::shared().value(PrefKeys::userId);
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

// A tip shows its text as a button title, where "&" marks a shortcut.
QString tipText(QString text)
{
    // "A&B" becomes "A&&B", which a button title draws as a single "&".
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

// Handles one live change of presence. The tiles come first because updateMemberTiles also brings
// the record list up to date, and the roster lookup after it depends on that record.
void LiveRoomVC::receiveMemberOnlineStatusResponse(
    ZelRoomSocket &, const ProtoMsg::MemberOnlineStatusResponse *msg)
{
    if (!msg)
        return;
    consoleLog(QStringLiteral("memberOnlineStatusResponseMsg:") + text(msg->ShortDebugString()));
    updateMemberTiles(false, *msg);
    // Once the classroom is closed the records and tiles still follow the message, but the roster,
    // the tips and the panels are left alone.
    if (m_closed)
        return;
    const QString uid = text(msg->uid());
    if (const auto record = RoomUIGargetManager::shared().memStatusList.value(uid))
        updateRosterMember(uid, record);
    // The teacher's own entering and leaving is not announced. For others status 0 reads as
    // entering and any other value as leaving.
    if (std::optional<QString>(uid) != ownUserId()) {
        const QString name = tipText(text(msg->memname()));
        OperationTips::shared().showTip(
            name + (msg->status() == 0 ? QStringLiteral("进入课室") : QStringLiteral("退出课室")),
            view());
    }
    refreshLianmaiPanelForMembers();
    if (Global::shared().isStudyHubRoom && msg->status() == 99)
        memberLeftStudyHub(uid);
}

// Takes in the room's whole list. Each member goes through updateMemberTiles as a replay, which
// leaves out the docking of single tiles; the two dock containers are then rebuilt and laid out
// once for everybody.
void LiveRoomVC::receiveMemberOnlineListChanged(
    ZelRoomSocket &, const ProtoMsg::MemberOnlineStatusListResponse *msg)
{
    if (!msg)
        return;
    consoleLog(QStringLiteral("receiveMemberOnlineListChanged"));
    consoleLog(text(msg->ShortDebugString()));
    const int n = msg->onlinestatuslist_size();
    for (int i = 0; i < n; ++i) {
        // A copy, because the received message is const and a missing join time has to be filled
        // in. With three members and no times they get the maximum less 3, less 2 and less 1,
        // which keeps their order and puts them behind real times.
        ProtoMsg::MemberOnlineStatusResponse item = msg->onlinestatuslist(i);
        // Without a join time: after everybody with one, in list order.
        if (!item.props().has_inittime())
            item.mutable_props()->set_inittime(
                std::numeric_limits<quint64>::max() - quint64(n - i));
        updateMemberTiles(true, item);
    }
    // The roster follows the room's list, open or not.
    if (m_rosterVC)
        m_rosterVC->reloadStudents();
    auto &layout = LiveRoomVLayoutManager::shared();
    // Emptied and filled again from the tiles, so a member who is gone or off the stage does not
    // linger in a container. Within each container the tiles follow the order of cameraIcons.
    layout.cameraDockContainer.clear();
    layout.maxAreaDockContainer.clear();
    for (const QPointer<CameraIconView> &tile : std::as_const(cameraIcons)) {
        if (!tile || !tile->clientMemProps || tile->clientMemProps->memPro.stagestatus() != 1)
            continue;
        (tile->isInDock ? layout.cameraDockContainer : layout.maxAreaDockContainer).append(tile);
    }
    layout.relayoutAfterResize();
    layout.layoutDock();
    layout.layoutMaxArea();
    if (Global::shared().isStudyHubRoom) {
        const QSize size = m_teacherIcon ? m_teacherIcon->size() : QSize();
        startStudyHubTimer(QRect(int(Global::shared().leftCapSpace),
            int(Global::shared().topSpace + 30), size.width(), size.height()));
    }
}

// Brings the record and the tiles of one member in line with a status. Status 99 takes the tiles
// off; status 0 refreshes the tiles there are, takes up a waiting one, or makes a new one, in that
// order. When replaying, the caller does the layout.
void LiveRoomVC::updateMemberTiles(bool replaying, const ProtoMsg::MemberOnlineStatusResponse &msg)
{
    const QString uid = text(msg.uid());
    const qint32 status = msg.status();
    auto &records = RoomUIGargetManager::shared().memStatusList;
    // Comes before everything else and for every status, even those that leave the tiles alone,
    // because the steps below look the record up again.
    MemberRecordRules::applyOnlineStatus(records, msg, RoomUIGargetManager::shared().rewardList);
    if (status != 0 && status != 99)
        return;

    // Collected first, since the leaving branch removes these tiles from cameraIcons and still
    // needs them afterwards for the dock containers.
    QList<CameraIconView *> tiles;
    for (const QPointer<CameraIconView> &tile : std::as_const(cameraIcons))
        if (tile && tile->uid == uid)
            tiles.append(tile);

    if (status == 99) {
        auto &layout = LiveRoomVLayoutManager::shared();
        for (CameraIconView *tile : std::as_const(tiles)) {
            // Off the board; its window entry stays, and goes with the classroom.
            tile->hide();
            // The tile is not deleted. Being without a parent, it can be found in the window list
            // and used again when the member returns.
            tile->setParent(nullptr);
            tile->hideExtraView();
        }
        if (!tiles.isEmpty())
            cameraIcons.removeIf(
                [&uid](const QPointer<CameraIconView> &t) { return t && t->uid == uid; });
        // A replay skips this because receiveMemberOnlineListChanged empties both containers
        // itself and lays them out once at the end.
        if (!replaying) {
            for (CameraIconView *tile : std::as_const(tiles)) {
                layout.cameraDockContainer.removeAll(tile);
                layout.maxAreaDockContainer.removeAll(tile);
            }
            layout.relayoutAfterResize();
            layout.layoutDock();
            layout.layoutMaxArea();
        }
        return;
    }
    if (!tiles.isEmpty()) {
        for (CameraIconView *tile : std::as_const(tiles))
            refreshMemberTile(tile, msg, replaying);
        return;
    }

    // A member who left and comes back takes up the tile left waiting off
    // the board in the window list.
    const QString wid = QStringLiteral("camera_") + uid;
    // The window list holds windows of several kinds, so the cast gives null for a missing entry
    // as well as for one that is no camera tile. A parent would mean that the tile is still on the
    // board, and the teacher's tile is never taken over this way.
    auto *waiting = dynamic_cast<CameraIconView *>(BaseWindowView::windowList().value(wid).data());
    if (waiting && waiting != m_teacherIcon && !waiting->parentWidget() && waiting->uid == uid) {
        cameraIcons.append(waiting);
        refreshMemberTile(waiting, msg, replaying);
        return;
    }

    auto *tile = new CameraIconView;
    tile->isAnchor = false;
    tile->setUpSubviews(QRectF());
    tile->nameL()->setText(text(msg.memname()));
    tile->uid = uid;
    tile->setLogoHidden(LiveRoomVLayoutManager::shared().logoPosition == LogoLocation::logo_none);
    tile->setBrandLogo(text(msg.orglogourl()));
    tile->tcpStatus = status;
    tile->winType = BaseWindowViewType::icon_w;
    // Must stay the same form as the key looked up above, such as "camera_42" for uid 42;
    // otherwise a returning member's waiting tile would not be found.
    tile->wid = QStringLiteral("camera_") + uid;
    tile->cid = tile->wid;
    adoptTile(tile);
    cameraIcons.append(tile);
    if (const auto record = records.value(uid)) {
        tile->clientMemProps = record;
        tile->applyMemberProps();
    }
    applyRewardCount(tile, uid);
    applyMemberStage(tile, replaying);
}

// Brings a tile that already exists up to date. The record pointer is set again rather than
// assumed, so that the tile shares the object now in the list. Stage handling comes last, as it
// may put the tile on the board, and a live change then lays out both areas.
void LiveRoomVC::refreshMemberTile(
    CameraIconView *tile, const ProtoMsg::MemberOnlineStatusResponse &msg, bool replaying)
{
    const QString uid = text(msg.uid());
    tile->nameL()->setText(text(msg.memname()));
    tile->setLogoHidden(LiveRoomVLayoutManager::shared().logoPosition == LogoLocation::logo_none);
    tile->setBrandLogo(text(msg.orglogourl()));
    tile->tcpStatus = msg.status();
    applyRewardCount(tile, uid);
    if (const auto record = RoomUIGargetManager::shared().memStatusList.value(uid)) {
        tile->clientMemProps = record;
        tile->applyMemberProps();
    }
    applyMemberStage(tile, replaying);
    if (!replaying) {
        auto &layout = LiveRoomVLayoutManager::shared();
        layout.layoutDock();
        layout.layoutMaxArea();
    }
}

// The teacher's tile carries no reward count. A member without an entry in the list gets 0, which
// also clears an older number on a reused tile.
void LiveRoomVC::applyRewardCount(CameraIconView *tile, const QString &uid)
{
    if (m_teacherIcon && m_teacherIcon->uid == uid)
        return;
    tile->rewardNumbers = RoomUIGargetManager::shared().rewardList.value(uid, 0);
    tile->setRewardNumber(tile->rewardNumbers);
}

// Acts only for a member on the stage (stagestatus 1). It does not take others off; operations and
// leaving do that.
void LiveRoomVC::applyMemberStage(CameraIconView *tile, bool replaying)
{
    const auto record
        = tile->uid ? RoomUIGargetManager::shared().memStatusList.value(*tile->uid) : nullptr;
    if (!record || record->memPro.stagestatus() != 1)
        return;
    auto &layout = LiveRoomVLayoutManager::shared();
    if (!tile->parentWidget()) {
        tile->setParent(view());
        // setParent hides a widget, so its visibility has to be set afterwards. Only a replay
        // respects hidden cameras here; a live entry shows the tile.
        tile->setHidden(replaying && layout.isHiddenAllCamaras);
    }
    // In a replay the tile is put into its container by the caller, going by isInDock.
    if (!replaying)
        layout.dockCamera(tile);
    startMemberVideo(*tile->uid);
    tile->extraView()->delegate = this;
}

// Connects the member's tiles to whichever video service the room uses. A tile without an Agora id
// is passed over, as it has nothing to bind to yet.
void LiveRoomVC::startMemberVideo(const QString &uid)
{
    for (const QPointer<CameraIconView> &tile : std::as_const(cameraIcons)) {
        if (!tile || tile->uid != uid)
            continue;
        if (isTRTC) {
            startTRTCRemoteView(tile, uid);
            continue;
        }
        if (!tile->agoraUid)
            continue;
        tile->bindAgoraCanvas(*tile->agoraUid, true, true);
        // The own tile gets its canvas bound above but is not set up as a remote picture.
        if (tile->agoraCanvas && *tile->agoraUid != agoraLocalUid && m_agoraEngine)
            m_agoraEngine->setupRemoteVideo(*tile->agoraCanvas);
    }
}

void LiveRoomVC::startTRTCRemoteView(CameraIconView *tile, const QString &uid)
{
    tile->sdkStatus = true;
    tile->showTRTCView();
    // The own tile shows the local preview, never a remote view.
    if (tile->uid != ownUserId() && engine)
        engine->startRemoteView(uid, 0, tile->contentView()->sink());
}

void LiveRoomVC::receiveDevicePropsMsg(ZelRoomSocket &, const ProtoMsg::DevicesProps *msg)
{
    consoleLog(QStringLiteral("收到DevicesProps"));
    if (!msg)
        return;
    const QString uid = text(msg->uid());
    const auto record = RoomUIGargetManager::shared().memStatusList.value(uid);
    // A report before the member's status is dropped; the next one fills it.
    if (!record)
        return;
    // The report replaces the earlier one as a whole; fields it leaves out are not carried over.
    // Record and tiles share one object, so the tiles only need to be told to apply it.
    record->devicePros = *msg;
    for (const QPointer<CameraIconView> &tile : std::as_const(cameraIcons))
        if (tile && tile->uid == uid) {
            tile->clientMemProps = record;
            tile->applyMemberProps();
        }
    updateRosterMember(uid, record);
}

void LiveRoomVC::devicePropsHisMsg(ZelRoomSocket &, const ProtoMsg::DevicesPropsHistory *msg)
{
    consoleLog(QStringLiteral("收到DevicesPropsHistory"));
    if (!msg)
        return;
    // Applied in list order, so the last report for a uid is the one that stands. One for a member
    // without a record is skipped and the rest go on.
    for (const ProtoMsg::DevicesProps &report : msg->devicespropslist()) {
        const QString uid = text(report.uid());
        const auto record = RoomUIGargetManager::shared().memStatusList.value(uid);
        if (!record)
            continue;
        record->devicePros = report;
        for (const QPointer<CameraIconView> &tile : std::as_const(cameraIcons))
            if (tile && tile->uid == uid) {
                tile->clientMemProps = record;
                tile->applyMemberProps();
            }
    }
}

void LiveRoomVC::cameraControlHistoryList(
    ZelRoomSocket &socket, const ProtoMsg::CameraControlHistoryList *msg)
{
    if (!msg)
        return;
    for (const ProtoMsg::CameraControl &control : msg->cameracontrollist())
        receiveCameraControl(socket, &control);
}

void LiveRoomVC::receiveCameraControl(ZelRoomSocket &, const ProtoMsg::CameraControl *)
{
}

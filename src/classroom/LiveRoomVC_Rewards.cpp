// Trophies: the award command, live and replayed reward counts, and the
// badge, tip, sound and flying cup of a live change.
#include "classroom/LiveRoomVC.h"

#include "app/notices/DJTipHUD.h"
#include "classroom/RoomPresses.h"
#include "classroom/model/MemberRecordRules.h"
#include "classroom/model/RoomUIGargetManager.h"
#include "core/Log.h"
#include "media/CameraIconView.h"
#include "media/model/ClientMemberStatus.h"
#include "panels/ClassroomSound.h"
#include "panels/GifImageView.h"
#include "panels/LayerStack.h"
#include "panels/OperationTips.h"
#include "signalling/ZelRoomSocket.h"

namespace {

QString text(const std::string &s)
{
    return QString::fromStdString(s);
}

// A tip shows its text as a button title, where "&" marks a shortcut.
QString tipText(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

ClassroomSound *LiveRoomVC::sound()
{
    // Made on first use. The result may be null, so giveTrophy tests it before playing.
    if (!m_trophySound)
        m_trophySound = ClassroomSound::make(QStringLiteral("trophy.mp3"), false);
    return m_trophySound.get();
}

CameraIconView *LiveRoomVC::firstTileOf(const QString &uid) const
{
    // Tiles are held by QPointer, so one that has been destroyed reads as null and is skipped. A
    // tile without a uid does not match, and with several matches the first in cameraIcons wins.
    for (const QPointer<CameraIconView> &tile : cameraIcons)
        if (tile && tile->uid == uid)
            return tile;
    return nullptr;
}

// Sends one gold trophy for the first tile whose uid differs from the teacher's. No count changes
// here; counts, badge and cup are handled in receiveReward. A missing uid goes out as "0".
void LiveRoomVC::rewardFirstStudent()
{
    const std::optional<QString> teacherUid = m_teacherIcon ? m_teacherIcon->uid : std::nullopt;
    ProtoMsg::ClassroomRewardControl m;
    m.set_controltype(ProtoMsg::CRCT_GRANT_REWARD);
    m.add_granterid(teacherUid.value_or(QStringLiteral("0")).toStdString());
    CameraIconView *student = nullptr;
    for (const QPointer<CameraIconView> &tile : std::as_const(cameraIcons))
        if (tile && tile->uid != teacherUid) {
            student = tile;
            break;
        }
    if (!student) {
        DJTipHUD::showStatus(QStringLiteral("当前无学生可以被颁奖"), view(), 2);
        return;
    }
    // Tested after the search, so a room without students gets that notice first.
    if (RoomPresses::refusedWhileAway(view()))
        return;
    m.add_granteeid(student->uid.value_or(QStringLiteral("0")).toStdString());
    ProtoMsg::ClassroomRewardSummary *summary = m.add_rewards();
    summary->set_rewardnumbers(1);
    summary->set_rewardtype(ProtoMsg::CRT_GOLD_TROPHY);
    ZelRoomSocket::sharedSocket().sendRewardMsg(m);
}

void LiveRoomVC::receiveReward(ZelRoomSocket &, const ProtoMsg::ClassroomRewardControl *msg)
{
    if (!msg || m_closed)
        return;
    consoleLog(QStringLiteral("收到实时奖励消息") + text(msg->ShortDebugString()));
    if (msg->rewards_size() == 0 || msg->granteeid_size() == 0)
        return;
    // Only the last reward entry and the first grantee are used; the emptiness test above makes
    // both reads valid.
    const quint32 n = msg->rewards(msg->rewards_size() - 1).rewardnumbers();
    const QString g = text(msg->granteeid(0));
    CameraIconView *tile = firstTileOf(g);
    if (!tile)
        return;
    auto &manager = RoomUIGargetManager::shared();
    const auto record = manager.memStatusList.value(g);
    if (msg->controltype() == ProtoMsg::CRCT_GRANT_REWARD_DECREASE) {
        // Never below 0, however many are taken.
        const quint32 c = MemberRecordRules::decreasedCount(tile->rewardNumbers, n);
        tile->rewardNumbers = c;
        tile->setRewardNumber(c);
        manager.rewardList.insert(g, c);
        // The record is null for a member who is not in the status list. The cup count goes in
        // before updateRosterMember so that the roster is handed the new value.
        if (record) {
            record->cupNum = c;
            updateRosterMember(g, record);
            giveTrophy(c, g, true);
        }
        return;
    }
    // A live message carries a change, not a total: with 2 stored and 1 granted, the total is 3. A
    // member without an entry starts from 0.
    const quint32 total = manager.rewardList.value(g, 0) + n;
    const quint32 onTile = tile->rewardNumbers + n;
    giveTrophy(total, g, false);
    tile->rewardNumbers = onTile;
    manager.rewardList.insert(g, total);
    if (record) {
        record->cupNum = total;
        updateRosterMember(g, record);
    }
}

void LiveRoomVC::rewardHistoryList(ZelRoomSocket &, const ProtoMsg::ClassroomRewardHistoryList *msg)
{
    if (!msg || m_closed)
        return;
    for (const ProtoMsg::ClassroomRewardControl &control : msg->rewardlist())
        applyRewardHistory(control);
}

void LiveRoomVC::applyRewardHistory(const ProtoMsg::ClassroomRewardControl &control)
{
    if (control.rewards_size() == 0 || control.granteeid_size() == 0)
        return;
    // In the history the number is the full count and replaces what was stored, so replaying the
    // list twice gives the same result. No sound, tip or cup is started. The count is kept even if
    // the member has no tile.
    const quint32 n = control.rewards(control.rewards_size() - 1).rewardnumbers();
    const QString g = text(control.granteeid(0));
    auto &manager = RoomUIGargetManager::shared();
    manager.rewardList.insert(g, n);
    if (const auto record = manager.memStatusList.value(g))
        record->cupNum = n;
    if (CameraIconView *tile = firstTileOf(g)) {
        tile->rewardNumbers = n;
        tile->setRewardNumber(n);
    }
}

void LiveRoomVC::giveTrophy(qint64 count, const QString &uid, bool decrease)
{
    CameraIconView *tile = firstTileOf(uid);
    if (!tile)
        return;
    QWidget *room = view();
    const QRectF bounds(room->rect());
    // In a room of 1200 by 800 the middle square starts at (400, 200) and the outside one at (550,
    // 900), a hundred below the edge. A tile centred on (100, 60) gives a cup square at (50, 10).
    const QRectF middle(bounds.width() / 2 - 200, bounds.height() / 2 - 200, 400, 400);
    // Below the bottom edge of the classroom, centred: a cup given rises
    // from there, a cup taken falls out that way.
    const QRectF outside(bounds.center().x() - 50, bounds.bottom() + 100, 100, 100);
    const QPointF centre = QRectF(tile->geometry()).center();
    const QRectF onTile(centre.x() - 50, centre.y() - 50, 100, 100);
    const QString name = tipText(tile->nameL()->text());
    // The count comes in signed, so a negative one is raised to 0 before the unsigned conversion.
    tile->setRewardNumber(quint32(qMax<qint64>(0, count)));
    GifImageView *cup = nullptr;
    if (decrease) {
        OperationTips::shared().showTip(name + QStringLiteral("失去了一个奖杯"), room);
        cup = new GifImageView(onTile.toRect(), room);
        cup->setGif(QStringLiteral("cupDecrease.gif"));
    } else {
        if (ClassroomSound *s = sound()) {
            // Stopping first lets the sound start over when trophies follow each other closely.
            s->stop();
            s->play();
        }
        OperationTips::shared().showTip(
            QStringLiteral("恭喜") + name + QStringLiteral("得到了一个大大的奖杯"), room);
        cup = new GifImageView(outside.toRect(), room);
        cup->setGif(QStringLiteral("cupGif.gif"));
    }
    cup->newsestNum = count;
    // A child widget made after its parent is on screen stays hidden until it is shown.
    cup->show();
    LayerStack::setLayer(cup, LayerStack::kDialogLayer);
    if (decrease)
        cup->animate(outside, middle, outside);
    else
        cup->animate(onTile, middle, outside);
}

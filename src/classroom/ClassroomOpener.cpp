/*
 * Opens a classroom window, one at a time, and closes what is open. An entry reply is turned into
 * entry data, then a room number, then media parameters, and each of the three openers on that
 * path can end the attempt with null. The last one joins a window controller to a room controller
 * and records the result in Global. While liveWindowCreated is set, further openings are refused;
 * leaveEveryClassroom clears it.
 */
#include "classroom/ClassroomOpener.h"

#include "app/notices/DJTipHUD.h"
#include "app/shell/Global.h"
#include "app/shell/WindowRegistry.h"
#include "classroom/LiveRoomVC.h"
#include "classroom/LiveRoomWC.h"
#include "core/Log.h"
#include "media/model/LiveRoomVLayoutManager.h"

namespace ClassroomOpener {

LiveRoomWC *openClassroomWithRoomId(qint64 roomNumber,
    std::shared_ptr<const ClassRoomDataEntity> entry, std::optional<ScheduleDetailmodel> lesson)
{
    const std::optional<quint32> room = roomNumberFromPid(roomNumber);
    if (!room) {
        consoleLog(QStringLiteral("房间号无效，不进入课堂：") + QString::number(roomNumber));
        return nullptr;
    }
    return openClassroomWindow(TRTCParams::forRoom(*room), std::move(entry), std::move(lesson));
}

LiveRoomWC *openClassroomWindow(const TRTCParams &params,
    std::shared_ptr<const ClassRoomDataEntity> entry, std::optional<ScheduleDetailmodel> lesson)
{
    consoleLog(QStringLiteral("马上准备进入课堂。。。。"));
    Global &global = Global::shared();
    // Tested before the registry: while the flag is set, nothing is raised, even if a window is on
    // screen. The registry check below catches a window that outlives the flag.
    if (global.liveWindowCreated) {
        consoleLog(QStringLiteral("已存在一个课堂"));
        return nullptr;
    }
    // A classroom window still on screen comes back instead of a second one;
    // looked for before anything of a new classroom is made.
    const QList<QWidget *> open = WindowRegistry::shared().windows(WindowKind::LiveRoom);
    if (!open.isEmpty()) {
        for (QWidget *w : open) {
            w->showNormal();
            w->raise();
        }
        return nullptr;
    }
    auto *wc = new LiveRoomWC;
    auto *vc = new LiveRoomVC(params, std::move(entry), global.isTRTC);
    vc->oldEntity = std::move(lesson);
    wc->setRelateContentVC(vc);
    vc->delegate = wc;
    LiveRoomWindow *window = wc->window();
    window->show();
    window->raise();
    window->activateWindow();
    global.liveWindowCreated = true;
    global.liveRoomWC = wc;
    return wc;
}

LiveRoomWC *openFromEntryReply(
    const QVariant &data, std::optional<ScheduleDetailmodel> lesson, QWidget *noticeHost)
{
    auto entry = std::make_shared<ClassRoomDataEntity>(
        data.canConvert<QVariantMap>() ? std::optional<QVariantMap>(data.toMap()) : std::nullopt);
    // Written before the room number is checked, so a reply that opens nothing still changes the
    // shared layout. Without class settings the logo goes left.
    LiveRoomVLayoutManager::shared().logoPosition = entry->classSettingModel
        ? entry->classSettingModel->logoPosition
        : LogoLocation::logo_left;
    if (!entry->classRoomInfoModel || !entry->classRoomInfoModel->pid) {
        const QString notice = QStringLiteral("获取房间号失败，请重试");
        if (noticeHost)
            DJTipHUD::showStatus(notice, noticeHost);
        else
            consoleLog(notice);
        return nullptr;
    }
    return openClassroomWithRoomId(*entry->classRoomInfoModel->pid, entry, std::move(lesson));
}

void leaveEveryClassroom()
{
    for (QWidget *w : WindowRegistry::shared().windows(WindowKind::LiveRoom)) {
        auto *window = qobject_cast<LiveRoomWindow *>(w);
        auto *wc = window ? dynamic_cast<LiveRoomWC *>(window->delegate) : nullptr;
        // The controller's leave comes before the window is closed; a window without such a
        // controller is just closed.
        if (wc && wc->relateContentVC())
            wc->relateContentVC()->closeWindow(QStringLiteral("FromAlert"));
        w->close();
    }
    // Cleared even when no window was found; otherwise openClassroomWindow would go on refusing.
    Global::shared().liveWindowCreated = false;
}

} // namespace ClassroomOpener

// Joining a temporary classroom from an invitation: the rows answer the
// invitation card themselves, through the classroom entry the lessons use.

#include "messaging/chatlist/ChatListCellView.h"

#include "api/HttpHandler.h"
#include "app/notices/DJLayerView.h"
#include "app/notices/DJTipHUD.h"
#include "app/shell/Global.h"
#include "schedule/LessonEntry.h"
#include "schedule/model/EntryRules.h"
#include "schedule/model/TempClassroomLesson.h"

#include <QPointer>

void ChatListCellView::joinTempClassroom(const std::optional<QString> &inviteCode, QWidget *view)
{
    QPointer<QWidget> window(view ? view->window() : nullptr);
    if (!LessonEntry::singleClassroomRule(window))
        return;
    LessonEntry::applyBoardGeometry(window);
    if (!inviteCode || inviteCode->isEmpty())
        return;
    Global::shared().isTempClass = true;
    if (window)
        DJLayerView::showStatus(QStringLiteral("正在获取临时课堂信息.."), window);
    HttpRequest::shared().getTempClassroomInfo(
        *inviteCode,
        [window](const QVariant &data) {
            // Only the box this join showed: another page's stays.
            DJLayerView::dismissFrom(window);
            parseTempClassroom(data, window);
        },
        [window](const QVariant &text) {
            DJLayerView::dismissFrom(window);
            if (!window)
                return;
            // What the press came to, long enough to be read ("邀请码无效"
            // of an invitation a newer one replaced).
            DJTipHUD::showOutcome(LessonEntry::temporaryInfoFailure(text), window, 3);
        });
}

void ChatListCellView::parseTempClassroom(const QVariant &data, QWidget *window)
{
    if (data.typeId() != QMetaType::QVariantMap)
        return;
    const auto parsed = LessonEntry::readTemporary(data.toMap());
    if (!parsed)
        return;
    Global::shared().channelKey = parsed->lesson->channelKey;
    if (!parsed->pid)
        return;
    enterClassroom(parsed->lesson, *parsed->pid, window);
}

void ChatListCellView::enterClassroom(
    const ScheduleDetailmodelPtr &lesson, qint64 pid, QWidget *window)
{
    Global::shared().isStudyHubRoom = false;
    // A room number the classroom cannot take is no room: never another one.
    const auto room = EntryRules::roomId(pid);
    if (!room) {
        DJLayerView::dismissFrom(window);
        if (window)
            DJTipHUD::showStatus(QStringLiteral("获取房间号失败，请重试"), window, 2);
        return;
    }
    if (window)
        DJLayerView::showStatus(QStringLiteral("正在进入房间.."), window);
    LessonEntry::openTemporary(window, lesson, *room);
}

#include "messaging/conversations/GroupMembershipService.h"

#include "api/HttpHandler.h"
#include "app/notices/DJTipHUD.h"
#include "core/Log.h"
#include "messaging/IMErrorMsgManager.h"
#include "platform/im/V2TIMManager.h"

#include <QPointer>
#include <QStringDecoder>
#include <QWidget>

namespace {

QString orFallback(const QString &text, const QString &fallback)
{
    return text.isEmpty() ? fallback : text;
}

// What adding the teacher's choice came to.
void tip(QWidget *page, const QString &text)
{
    DJTipHUD::showOutcome(text, page, 2);
}

} // namespace

GroupMembershipService &GroupMembershipService::shared()
{
    static GroupMembershipService service;
    return service;
}

QStringList GroupMembershipService::idsOf(const QList<StudentModelPtr> &students)
{
    QStringList ids;
    for (const StudentModelPtr &s : students)
        if (s && s->id && !s->id->isEmpty())
            ids << *s->id;
    return ids;
}

QString GroupMembershipService::imGroupId(QString groupId)
{
    return groupId.remove(QStringLiteral("group_"));
}

void GroupMembershipService::addMembersToGroup(const QString &groupId,
    const QList<StudentModelPtr> &students, QWidget *page, MembersChanged membersChanged)
{
    const QStringList ids = idsOf(students);
    QPointer<QWidget> view(page);
    V2TIMManager::sharedInstance().getGroupsInfo(
        {imGroupId(groupId)},
        [this, view, groupId, ids, membersChanged](
            const QList<std::shared_ptr<V2TIMGroupInfoResult>> &results) {
            if (results.isEmpty() || !results.first()) {
                IMErrorMsgManager::shared().showError(view, QStringLiteral("无相关群信息"), 0);
                return;
            }
            const V2TIMGroupInfoResult &first = *results.first();
            if (first.resultCode != 0) {
                IMErrorMsgManager::shared().showError(
                    view, QStringLiteral("获取群信息回调状态码失败"), first.resultCode);
                return;
            }
            QString classCourseId;
            if (first.info) {
                QStringDecoder utf8(QStringDecoder::Utf8);
                const QString decoded
                    = utf8(first.info->customInfo.value(QStringLiteral("classCourseId")));
                if (!utf8.hasError())
                    classCourseId = decoded;
            }
            if (!view)
                return;
            HttpRequest &http = HttpRequest::shared();
            if (classCourseId.isEmpty()) {
                http.importClassGroupToIM(
                    std::nullopt, ids, groupId,
                    [this, view, groupId, ids, membersChanged](
                        const QVariant &) { inviteMembers(groupId, ids, view, membersChanged); },
                    [view](const QVariant &reason) {
                        tip(view,
                            orFallback(reason.toString(), QStringLiteral("普通群邀请新成员失败")));
                    });
                return;
            }
            // The service adds a class group's members itself.
            http.importClassGroupToIM(
                classCourseId, ids, groupId,
                [view, groupId, membersChanged](const QVariant &) {
                    if (view && membersChanged)
                        membersChanged(imGroupId(groupId));
                },
                [view](const QVariant &reason) {
                    tip(view, orFallback(reason.toString(), QStringLiteral("班级邀请新成员失败")));
                });
        },
        [view](int code, const QString &desc) {
            IMErrorMsgManager::shared().showError(view,
                QStringLiteral("获取群信息失败:") + orFallback(desc, QStringLiteral("出错")), code);
        });
}

void GroupMembershipService::inviteMembers(
    const QString &groupId, const QStringList &ids, QWidget *page, MembersChanged membersChanged)
{
    QPointer<QWidget> view(page);
    const QString imId = imGroupId(groupId);
    V2TIMManager::sharedInstance().inviteUserToGroup(
        imId, ids,
        [view, imId, membersChanged](const auto &) {
            consoleLog(QStringLiteral("拉人成功"));
            if (view && membersChanged)
                membersChanged(imId);
        },
        [view](int, const QString &desc) {
            consoleLog(QStringLiteral("拉人失败"));
            tip(view, QStringLiteral("邀请新成员失败:") + orFallback(desc, QStringLiteral("出错")));
        });
}

#include "messaging/conversations/GroupMembershipService.h"

#include "api/HttpHandler.h"
#include "app/notices/DJLayerView.h"
#include "contacts/GroupMembersLearning.h"
#include "core/Log.h"
#include "messaging/IMErrorMsgManager.h"
#include "platform/im/V2TIMManager.h"
#include "platform/im/V2TIMUnanswered.h"

#include <QPointer>
#include <QStringDecoder>
#include <QWidget>
#include <algorithm>
#include <memory>

namespace {

QString orFallback(const QString &text, const QString &fallback)
{
    return text.isEmpty() ? fallback : text;
}

// One add of the teacher's choice: its box over the page while it is on its
// way, and what it came to, told where she is under the group's name.
struct Adding
{
    QPointer<QWidget> view;
    QPointer<QObject> box;
    QString imId;
    QString name;
    QStringList ids;
    GroupMembershipService::MembersChanged membersChanged;

    QString topic() const { return QStringLiteral("add:") + imId; }
    void tell(const QString &text, int code = 0, int seconds = 2) const
    {
        DJLayerView::dismissFrom(box);
        IMErrorMsgManager::shared().showActionFailure(
            view ? view.data() : nullptr, text, code, seconds, name, topic());
    }
    void changed() const
    {
        DJLayerView::dismissFrom(box);
        if (view && membersChanged)
            membersChanged(imId);
    }
};
using AddingPtr = std::shared_ptr<Adding>;

// An add whose answer was lost: told unconfirmed, and learnt from the
// group's members once the service answers.
void learnAdd(const AddingPtr &add, int code)
{
    add->tell(QStringLiteral("网络无应答，成员是否已加入待确认"), code, 4);
    if (!add->view)
        return;
    GroupMembersLearning::learn(add->view, add->imId, add->topic(),
        [add](const GroupMembersLearning::Members &all) {
            const QStringList present = GroupMembersLearning::ids(all);
            const bool done = std::all_of(add->ids.cbegin(), add->ids.cend(),
                [&](const QString &id) { return present.contains(id); });
            if (!done) {
                add->tell(QStringLiteral("邀请新成员失败:网络无应答，请重试"));
                return;
            }
            add->tell(QStringLiteral("已添加成员"));
            add->changed();
        },
        {});
}

// The members invited into an ordinary group, once the service took their
// accounts.
void invite(const AddingPtr &add)
{
    V2TIMManager::sharedInstance().inviteUserToGroup(
        add->imId, add->ids,
        [add](const auto &) {
            consoleLog(QStringLiteral("拉人成功"));
            add->changed();
        },
        [add](int code, const QString &desc) {
            consoleLog(QStringLiteral("拉人失败"));
            if (imUnanswered(code)) {
                learnAdd(add, code);
                return;
            }
            add->tell(
                QStringLiteral("邀请新成员失败:") + orFallback(desc, QStringLiteral("出错")), code);
        });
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
    const QList<StudentModelPtr> &students, QWidget *page, MembersChanged membersChanged,
    const QString &groupName)
{
    auto add = std::make_shared<Adding>(
        Adding {page, DJLayerView::showRequest(QStringLiteral("正在添加成员..."), page),
            imGroupId(groupId), groupName, idsOf(students), std::move(membersChanged)});
    V2TIMManager::sharedInstance().getGroupsInfo(
        {add->imId},
        [add, groupId](const QList<std::shared_ptr<V2TIMGroupInfoResult>> &results) {
            if (results.isEmpty() || !results.first()) {
                add->tell(QStringLiteral("无相关群信息"));
                return;
            }
            const V2TIMGroupInfoResult &first = *results.first();
            if (first.resultCode != 0) {
                add->tell(QStringLiteral("获取群信息回调状态码失败"), first.resultCode);
                return;
            }
            QString classCourseId;
            if (first.info) {
                if (add->name.isEmpty())
                    add->name = first.info->groupName;
                QStringDecoder utf8(QStringDecoder::Utf8);
                const QString decoded
                    = utf8(first.info->customInfo.value(QStringLiteral("classCourseId")));
                if (!utf8.hasError())
                    classCourseId = decoded;
            }
            if (!add->view) {
                DJLayerView::dismissFrom(add->box);
                return;
            }
            HttpRequest &http = HttpRequest::shared();
            if (classCourseId.isEmpty()) {
                http.importClassGroupToIM(
                    std::nullopt, add->ids, groupId, [add](const QVariant &) { invite(add); },
                    [add](const QVariant &reason) {
                        add->tell(
                            orFallback(reason.toString(), QStringLiteral("普通群邀请新成员失败")));
                    });
                return;
            }
            // The service adds a class group's members itself; unanswered,
            // it may have added them all the same.
            http.importClassGroupToIM(
                classCourseId, add->ids, groupId, [add](const QVariant &) { add->changed(); },
                [add](const QVariant &reason) {
                    if (HttpRequest::isNoAnswer(reason))
                        learnAdd(add, 0);
                    else
                        add->tell(
                            orFallback(reason.toString(), QStringLiteral("班级邀请新成员失败")));
                });
        },
        [add](int code, const QString &desc) {
            // Nothing was asked of the group yet.
            add->tell(QStringLiteral("获取群信息失败:") + orFallback(desc, QStringLiteral("出错")),
                code, imUnanswered(code) ? 4 : 2);
        });
}

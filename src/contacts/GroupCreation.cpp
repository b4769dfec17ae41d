#include "contacts/GroupCreation.h"

#include "api/HttpHandler.h"
#include "app/notices/DJLayerView.h"
#include "app/notices/DJTipHUD.h"
#include "core/DelayedCall.h"
#include "core/StoredCredentials.h"
#include "platform/im/V2TIMManager.h"
#include "platform/im/V2TIMUnanswered.h"

#include <QPointer>
#include <QSet>
#include <QWidget>
#include <memory>

namespace GroupCreation {

namespace {

using Found = std::function<void(const QSet<QString> &groupIds)>;
using Failed = std::function<void(int code)>;

// Every page of the conversation list, for the groups listed under `name`.
void groupsNamed(const QString &name, quint64 from, QSet<QString> found, Found done, Failed failed)
{
    V2TIMManager::sharedInstance().getConversationList(
        from, 100,
        [name, found, done, failed](
            const QList<V2TIMConversationPtr> &list, quint64 next, bool finished) mutable {
            for (const V2TIMConversationPtr &c : list)
                if (c && c->type == V2TIM_GROUP && c->showName == name && !c->groupID.isEmpty())
                    found.insert(c->groupID);
            if (finished || next == 0)
                done(found);
            else
                groupsNamed(name, next, found, done, failed);
        },
        [failed](int code, const QString &) { failed(code); });
}

// Groups a learnt creation took as its own: another creation of the same
// name never takes them too.
QSet<QString> &claimed()
{
    static QSet<QString> ids;
    return ids;
}

// After a creation whose answer was lost: asked until the service answers.
// The group made is one of that name the list did not hold before, owned by
// the teacher, with nobody but her in it yet (the members are added only
// once it is known), and not taken by another creation. One such group is
// the one made; none, nothing was made; several, it cannot be told.
void learn(const QString &name, const QSet<QString> &before, QPointer<QWidget> owner,
    const QString &key, std::function<void(const QString &groupId)> made,
    std::function<void()> notMade, std::function<void()> unknown)
{
    const auto again = [name, before, owner, key, made, notMade, unknown](int code) {
        if (!owner)
            return;
        if (!imUnanswered(code)) {
            notMade();
            return;
        }
        DelayedCall::restart(
            owner.data(), key, learnRetryMs, [name, before, owner, key, made, notMade, unknown] {
                if (owner)
                    learn(name, before, owner, key, made, notMade, unknown);
            });
    };
    groupsNamed(
        name, 0, {},
        [before, made, notMade, unknown, again](const QSet<QString> &now) {
            const QSet<QString> added = QSet<QString>(now).subtract(before).subtract(claimed());
            if (added.isEmpty()) {
                notMade();
                return;
            }
            V2TIMManager::sharedInstance().getGroupsInfo(
                QStringList(added.cbegin(), added.cend()),
                [made, notMade, unknown](
                    const QList<std::shared_ptr<V2TIMGroupInfoResult>> &results) {
                    const QString me = V2TIMManager::sharedInstance().getLoginUser();
                    QStringList ours;
                    for (const auto &r : results)
                        if (r && r->resultCode == 0 && r->info && !me.isEmpty()
                            && r->info->owner == me && r->info->memberCount <= 1
                            && !claimed().contains(r->info->groupID))
                            ours.append(r->info->groupID);
                    if (ours.isEmpty()) {
                        notMade();
                    } else if (ours.size() == 1) {
                        claimed().insert(ours.first());
                        made(ours.first());
                    } else {
                        unknown();
                    }
                },
                [again](int code, const QString &) { again(code); });
        },
        again);
}

} // namespace

void create(const QString &name, const QList<StudentModelPtr> &members, QWidget *view,
    std::function<void(const QString &groupId, bool learnt)> created, std::function<void()> notMade)
{
    QStringList ids;
    for (const StudentModelPtr &m : members)
        if (m && m->id && !m->id->isEmpty())
            ids.append(*m->id);
    if (const auto own = StoredCredentials::userId())
        ids.append(*own);

    QPointer<QWidget> owner(view);
    // The creation's own box: the page's loads and retries leave it up, and
    // its end leaves theirs.
    QPointer<QObject> box(DJLayerView::showRequest(kOnItsWay, view));
    // Told in place of the request layer's network notice for the same
    // failure, which would keep it out; after a long wait, long enough to
    // be read, and under the group's name once the teacher left the page.
    // What it came to, learnt late, takes the place of "not confirmed".
    const auto tell = [owner, name](const QString &text) {
        DJTipHUD::showOutcome(text, owner, kFailureSeconds,
            owner && owner->isVisible() ? QString() : name, QStringLiteral("create:") + name);
    };
    const auto failed = [owner, box, notMade, tell](const QString &text) {
        if (notMade)
            notMade();
        if (!owner)
            return;
        DJLayerView::dismissFrom(box);
        tell(text);
    };
    const auto refused = [failed](const QString &reason) {
        failed(QStringLiteral("创建群失败，请重试:")
            + (reason.isEmpty() ? QStringLiteral("出错") : reason));
    };
    const auto made = [box, created](const QString &groupId, bool learnt) {
        DJLayerView::dismissFrom(box);
        if (created)
            created(groupId, learnt);
    };
    const auto unanswered = [refused] { refused(QStringLiteral("网络无应答")); };
    HttpRequest::shared().importMultiAccount(
        ids,
        [owner, box, name, made, unanswered, refused, tell](const QVariant &) {
            // The groups of that name so far: when the creation's answer is
            // lost, the one it made is the one not among them.
            groupsNamed(
                name, 0, {},
                [owner, box, name, made, unanswered, refused, tell](const QSet<QString> &before) {
                    V2TIMManager::sharedInstance().createGroup(
                        QStringLiteral("Work"), QString(), name,
                        [made](const QString &groupId) { made(groupId, false); },
                        [owner, box, name, before, made, unanswered, refused, tell](
                            int code, const QString &desc) {
                            if (code != V2TIMManager::ErrNoAnswer) {
                                refused(desc);
                                return;
                            }
                            // The service may have made it: asking again
                            // could make a second group. What it did is
                            // learnt once it answers.
                            if (!owner)
                                return;
                            DJLayerView::dismissFrom(box);
                            tell(QStringLiteral("网络无应答，群聊是否已创建待确认"));
                            static int creations = 0;
                            const QString key
                                = QStringLiteral("learnGroupCreation:%1").arg(++creations);
                            learn(
                                name, before, owner, key,
                                [made](const QString &groupId) { made(groupId, true); }, unanswered,
                                [tell] {
                                    tell(QStringLiteral(
                                        "群聊是否已创建无法确认，请在消息列表中查看"));
                                });
                        });
                },
                [unanswered, refused](int code) {
                    if (imUnanswered(code))
                        unanswered();
                    else
                        refused(QStringLiteral("出错"));
                });
        },
        // The accounts were not taken: say so rather than end in silence.
        [refused](const QVariant &reason) { refused(reason.toString()); });
}

} // namespace GroupCreation

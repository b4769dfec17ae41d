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

// After a creation whose answer was lost: asked until the list answers,
// then a group of that name the list did not hold before is the one made.
void learn(const QString &name, const QSet<QString> &before, QPointer<QWidget> owner,
    std::function<void(const QString &groupId)> made, std::function<void()> notMade)
{
    groupsNamed(
        name, 0, {},
        [before, made, notMade](const QSet<QString> &now) {
            const QSet<QString> added = QSet<QString>(now).subtract(before);
            if (added.isEmpty())
                notMade();
            else
                made(*added.begin());
        },
        [name, before, owner, made, notMade](int code) {
            if (!owner)
                return;
            if (!imUnanswered(code)) {
                notMade();
                return;
            }
            DelayedCall::restart(owner.data(), QStringLiteral("learnGroupCreation:") + name,
                learnRetryMs, [name, before, owner, made, notMade] {
                    if (owner)
                        learn(name, before, owner, made, notMade);
                });
        });
}

} // namespace

void create(const QString &name, const QList<StudentModelPtr> &members, QWidget *view,
    std::function<void(const QString &groupId)> created, std::function<void()> notMade)
{
    QStringList ids;
    for (const StudentModelPtr &m : members)
        if (m && m->id && !m->id->isEmpty())
            ids.append(*m->id);
    if (const auto own = StoredCredentials::userId())
        ids.append(*own);

    QPointer<QWidget> owner(view);
    DJLayerView::showStatus(kOnItsWay, view);
    // Told in place of the request layer's network notice for the same
    // failure, which would keep it out; after a long wait, long enough to
    // be read, and under the group's name once the teacher left the page.
    // What it came to, learnt late, takes the place of "not confirmed".
    const auto tell = [owner, name](const QString &text) {
        DJTipHUD::showOutcome(text, owner, kFailureSeconds,
            owner && owner->isVisible() ? QString() : name, QStringLiteral("create:") + name);
    };
    const auto failed = [owner, notMade, tell](const QString &text) {
        if (notMade)
            notMade();
        if (!owner)
            return;
        DJLayerView::dismissFrom(owner);
        tell(text);
    };
    const auto refused = [failed](const QString &reason) {
        failed(QStringLiteral("创建群失败，请重试:")
            + (reason.isEmpty() ? QStringLiteral("出错") : reason));
    };
    const auto made = [owner, created](const QString &groupId) {
        if (owner)
            DJLayerView::dismissFrom(owner);
        if (created)
            created(groupId);
    };
    const auto unanswered = [refused] { refused(QStringLiteral("网络无应答")); };
    HttpRequest::shared().importMultiAccount(
        ids,
        [owner, name, made, unanswered, refused, tell](const QVariant &) {
            // The groups of that name so far: when the creation's answer is
            // lost, the one it made is the one not among them.
            groupsNamed(
                name, 0, {},
                [owner, name, made, unanswered, refused, tell](const QSet<QString> &before) {
                    V2TIMManager::sharedInstance().createGroup(QStringLiteral("Work"), QString(),
                        name, made,
                        [owner, name, before, made, unanswered, refused, tell](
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
                            DJLayerView::dismissFrom(owner);
                            tell(QStringLiteral("网络无应答，群聊是否已创建待确认"));
                            learn(name, before, owner, made, unanswered);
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

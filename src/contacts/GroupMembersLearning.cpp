/*
 * Settles what happened to a group by reading its member list until the service gives either the
 * list or a real refusal. Each unanswered read schedules the next one through DelayedCall, with
 * the same callbacks carried along.
 */
#include "contacts/GroupMembersLearning.h"

#include "contacts/GroupInforView.h"
#include "core/DelayedCall.h"
#include "platform/im/V2TIMUnanswered.h"

#include <QPointer>

void GroupMembersLearning::learn(QObject *owner, const QString &groupId, const QString &key,
    std::function<void(const Members &)> read, std::function<void(int code)> refused)
{
    // Answers may arrive after the owner is deleted, so each callback checks this weak pointer
    // before it calls the caller's code.
    QPointer<QObject> guard(owner);
    GroupInforView::getAllMembers(
        groupId,
        [guard, read](const Members &members) {
            if (guard && read)
                read(members);
        },
        [guard, groupId, key, read, refused](int code, const QString &) {
            if (!guard)
                return;
            // Any code that does not mean "unanswered" is an answer, so it ends the retries.
            if (!imUnanswered(code)) {
                if (refused)
                    refused(code);
                return;
            }
            // The prefix keeps this delayed call apart from others of the same owner.
            DelayedCall::restart(guard.data(), QStringLiteral("learnMembers:") + key,
                GroupInforView::learnRetryMs, [guard, groupId, key, read, refused] {
                    if (guard)
                        learn(guard.data(), groupId, key, read, refused);
                });
        });
}

QStringList GroupMembersLearning::ids(const Members &members)
{
    QStringList found;
    for (const auto &m : members)
        if (m && !m->userID.isEmpty())
            found.append(m->userID);
    return found;
}

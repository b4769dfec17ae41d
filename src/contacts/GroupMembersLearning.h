#pragma once

#include "platform/im/V2TIMTypes.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

// What became of a change to a group's members (an add, a removal, a
// dismissal, a leave) whose answer was lost: the whole member list is read,
// and read again while the service does not answer, so what the service did
// is learnt and told instead of guessed.
//
// Asked again every GroupInforView::learnRetryMs.
//
// Main thread.
class GroupMembersLearning
{
public:
    using Members = QList<std::shared_ptr<V2TIMGroupMemberFullInfo>>;

    // `read` gets every page of `groupId`'s members; `refused` a failure that
    // is an answer (the teacher is out of the group, the group is gone).
    // `key` names the learning: a second one of the same key takes its place.
    // Nothing runs once `owner` is gone.
    static void learn(QObject *owner, const QString &groupId, const QString &key,
        std::function<void(const Members &)> read, std::function<void(int code)> refused);

    // The user ids among `members`.
    static QStringList ids(const Members &members);
};

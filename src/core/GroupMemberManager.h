#pragma once

#include "core/GroupMemeberModel.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>

// The IM layer's message; defined there.
class V2TIMMessage;

// The members of the current IM group, and per conversation id the message
// that mentions the teacher. The messages tab fills it; nothing removes a
// mention during the run.
//
// Main thread.
class GroupMemberManager
{
public:
    static GroupMemberManager &shared();

    QList<GroupMemeberModel> members;
    // A null pointer is an entry without a message.
    QHash<QString, std::shared_ptr<V2TIMMessage>> groupMentionedMsg;

private:
    GroupMemberManager() = default;
    GroupMemberManager(const GroupMemberManager &) = delete;
    GroupMemberManager &operator=(const GroupMemberManager &) = delete;
};

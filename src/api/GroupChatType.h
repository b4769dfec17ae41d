#pragma once

#include <QString>
#include <optional>

// The kinds of IM group, with the IM service's own names as raw values.
// Compared and hashed by that name.
enum class GroupChatType { PRIVATE, PUBLIC, CHATROOM, AVCHATROOM, BCHATROOM };

// "Private", "Public", "ChatRoom", "AVChatRoom", "BChatRoom".
QString groupChatTypeRawValue(GroupChatType type);
// The kind with that raw value; nothing for any other text (case matters).
std::optional<GroupChatType> groupChatTypeFromRawValue(const QString &raw);

/*
 * Converts group kinds to their raw texts and back by searching one shared table, so both
 * directions agree.
 */
#include "api/GroupChatType.h"

#include <array>
#include <utility>

namespace {

// A new kind needs a row here and a larger array size.
const std::array<std::pair<GroupChatType, const char *>, 5> kRawValues {{
    {GroupChatType::PRIVATE, "Private"},
    {GroupChatType::PUBLIC, "Public"},
    {GroupChatType::CHATROOM, "ChatRoom"},
    {GroupChatType::AVCHATROOM, "AVChatRoom"},
    {GroupChatType::BCHATROOM, "BChatRoom"},
}};

} // namespace

QString groupChatTypeRawValue(GroupChatType type)
{
    for (const auto &[t, raw] : kRawValues) {
        if (t == type)
            return QString::fromLatin1(raw);
    }
    // Reached only by a kind without a row, which gives a null string.
    return {};
}

std::optional<GroupChatType> groupChatTypeFromRawValue(const QString &raw)
{
    for (const auto &[t, text] : kRawValues) {
        if (raw == QLatin1String(text))
            return t;
    }
    return std::nullopt;
}

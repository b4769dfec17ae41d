#pragma once

#include "contacts/model/StudentModel.h"

#include <QList>
#include <QString>

// The rules group chat names follow, counted in characters: a cut never
// splits a character written as two UTF-16 units.
namespace GroupNames {

qsizetype characterCount(const QString &text);
// The first `n` characters of `text`.
QString firstCharacters(const QString &text, qsizetype n);
// What a name field keeps while typing: when the text without blanks
// (space, tab, line feed, carriage return) has more than `limit`
// characters, the first `limit` of those; otherwise the text as typed.
QString whileTyping(const QString &text, qsizetype limit);
// The name a new group gets on confirmation: the typed one, else the
// members' names joined by "、", else "群聊"; cut to 10 characters.
QString onConfirm(const QString &typed, const QList<StudentModelPtr> &members);

constexpr qsizetype kTypingLimit = 15;
constexpr qsizetype kRenameLimit = 10;
constexpr qsizetype kConfirmLimit = 10;

} // namespace GroupNames

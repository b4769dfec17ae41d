/*
 * Measures and cuts names by walking their UTF-16 units and taking a surrogate pair as one step.
 * The typing and confirmation rules both rest on that count and that cut.
 */
#include "contacts/GroupNames.h"

#include <QStringList>

namespace GroupNames {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\n' || c == u'\t' || c == u'\r';
}

} // namespace

qsizetype characterCount(const QString &text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The bounds check keeps at(i + 1) inside the text; a high surrogate without its partner
        // counts as one character.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        ++count;
    }
    return count;
}

// Here i moves by units and taken by characters: for "a😀b" and n = 2 it stops at i = 3, after the
// whole pair.
QString firstCharacters(const QString &text, qsizetype n)
{
    qsizetype i = 0;
    for (qsizetype taken = 0; i < text.size() && taken < n; ++taken) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        ++i;
    }
    return text.left(i);
}

QString whileTyping(const QString &text, qsizetype limit)
{
    QString bare;
    bare.reserve(text.size());
    for (QChar c : text)
        if (!isBlank(c))
            bare.append(c);
    // With a limit of 3, "a b c" stays as typed, while "a b c d" becomes "abc".
    if (characterCount(bare) > limit)
        return firstCharacters(bare, limit);
    return text;
}

QString onConfirm(const QString &typed, const QList<StudentModelPtr> &members)
{
    QString name = typed;
    if (name.isEmpty()) {
        QStringList names;
        for (const StudentModelPtr &m : members)
            if (m && !m->name.isEmpty())
                names.append(m->name);
        name = names.join(QStringLiteral("、"));
        if (name.isEmpty())
            name = QStringLiteral("群聊");
    }
    // Joined member names are cut too, separators counted, so the result may end inside a name.
    if (characterCount(name) > kConfirmLimit)
        name = firstCharacters(name, kConfirmLimit);
    return name;
}

} // namespace GroupNames

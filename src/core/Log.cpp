#include "core/Log.h"

#include <QDebug>
#include <QRegularExpression>
#include <QStringList>

namespace {

// A key, bare or quoted, and the separator before its value: key=value,
// key: value, "key": value, percent-encoded key%3Dvalue.
const QRegularExpression &keyPattern()
{
    static const QRegularExpression re(QStringLiteral(
        R"re((?:(?<q>\\"|%22|"|')(?<qk>[A-Za-z][\w.\-]*)\k<q>|(?<bk>[A-Za-z][\w.\-]*)))re"
        R"re((?<sep>[ \t]*(?:=|:|%3[Dd]|%3[Aa])[ \t]*))re"));
    return re;
}

const QRegularExpression &mapKeyPattern()
{
    // ("key", value) of a printed QMap or QVariantMap.
    static const QRegularExpression re(
        QStringLiteral(R"re(\((?<q>")(?<qk>[A-Za-z][\w.\-]*)"(?<sep>,[ \t]*))re"));
    return re;
}

// The words of a key: split at punctuation and at lower-to-upper case steps
// ("kTXYSigId" → k, txy, sig, id; "X-Auth-Token" → x, auth, token).
QStringList keyWords(QStringView key)
{
    QStringList words;
    QString word;
    for (qsizetype i = 0; i < key.size(); ++i) {
        const QChar c = key[i];
        if (!c.isLetterOrNumber()) {
            if (!word.isEmpty())
                words.append(std::exchange(word, QString()));
            continue;
        }
        const bool step = !word.isEmpty() && c.isUpper()
            && (key[i - 1].isLower() || key[i - 1].isDigit()
                || (i + 1 < key.size() && key[i + 1].isLower() && key[i - 1].isUpper()));
        if (step)
            words.append(std::exchange(word, QString()));
        word.append(c.toLower());
    }
    if (!word.isEmpty())
        words.append(word);
    return words;
}

// A key names a secret when its last word (or the word before a trailing
// "id") ends in one of the secret words: "access_token", "rtcToken",
// "oauthClientSecret", "usersig", "kTXYSigId". A key that only mentions one
// on the way ("mytoken_count", "tokenExpiry") and ordinary words that
// merely contain the letters ("design", "signal") are not secrets, and
// neither is the name of a request that fetches or changes one when it
// opens a console line ("getUserSig: no stored user"): what follows it is
// the request's story. Anywhere else ("setPassword=…") it stays a secret.
// Secrets inside that story still have keys of their own and stay hidden.
bool isSecretKey(QStringView key, bool startsStory)
{
    static const char *const kWords[]
        = {"token", "secret", "password", "passwd", "pwd", "sig", "signature", "authorization"};
    // Not "refresh" or "request": refreshToken and requestToken are secrets.
    static const char *const kOperations[] = {"get", "set", "fetch", "load", "save", "check",
        "reset", "change", "update", "modify", "verify", "send", "upload"};
    QStringList words = keyWords(key);
    if (startsStory && words.size() > 1) {
        for (const char *op : kOperations) {
            if (words.first() == QLatin1String(op))
                return false;
        }
    }
    if (words.size() > 1 && (words.last() == u"id" || words.last() == u"ids"))
        words.removeLast();
    if (words.isEmpty())
        return false;
    const QString &last = words.last();
    for (const char *w : kWords) {
        if (last.endsWith(QLatin1String(w)))
            return true;
    }
    return false;
}

bool mayHoldSecrets(const QString &text)
{
    static const char *const kHints[] = {"token", "secret", "pass", "pwd", "sig", "auth"};
    for (const char *h : kHints) {
        if (text.contains(QLatin1String(h), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool atLineStart(const QString &text, qsizetype pos)
{
    while (pos > 0) {
        const QChar c = text[pos - 1];
        if (c == u'\n' || c == u'\r')
            return true;
        if (c != u' ' && c != u'\t')
            return false;
        --pos;
    }
    return true;
}

// The end of a quoted value that starts at pos with quote (exclusive of the
// closing quote); -1 when it never closes.
qsizetype quotedEnd(const QString &text, qsizetype pos, QStringView quote)
{
    qsizetype i = pos + quote.size();
    while (i < text.size()) {
        if (quote == u"\"" && text[i] == u'\\') {
            i += 2;
            continue;
        }
        if (QStringView(text).sliced(i).startsWith(quote))
            return i;
        ++i;
    }
    return -1;
}

qsizetype lineEnd(const QString &text, qsizetype pos)
{
    while (pos < text.size() && text[pos] != u'\n' && text[pos] != u'\r')
        ++pos;
    return pos;
}

// The end of an unquoted value.
qsizetype bareEnd(const QString &text, qsizetype pos, bool nested)
{
    static const QString kStops = QStringLiteral("&,;)}]\"'<> \t\r\n");
    while (pos < text.size()) {
        const QChar c = text[pos];
        if (kStops.contains(c) || (nested && c == u'('))
            break;
        if (c == u'%') {
            const QStringView code = QStringView(text).sliced(pos).left(3);
            if (code.compare(u"%26", Qt::CaseInsensitive) == 0
                || code.compare(u"%20", Qt::CaseInsensitive) == 0
                || code.compare(u"%22", Qt::CaseInsensitive) == 0)
                break;
        }
        ++pos;
    }
    return pos;
}

const QStringView kQuotes[] = {u"\\\"", u"%22", u"\"", u"'"};

QStringView quoteAt(const QString &text, qsizetype pos)
{
    const QStringView rest = QStringView(text).sliced(pos);
    for (QStringView q : kQuotes) {
        if (rest.startsWith(q, Qt::CaseInsensitive))
            return q;
    }
    return {};
}

// Masks the value that starts at pos; returns where scanning goes on.
qsizetype maskValue(QString &out, qsizetype keyStart, qsizetype pos, const QString &key,
    QStringView keyQuote, QStringView sep)
{
    // A printed QVariant: QVariant(QString, "abc") or QVariant(int, 5).
    if (QStringView(out).sliced(pos).startsWith(u"QVariant(")) {
        const qsizetype comma = out.indexOf(u',', pos);
        const qsizetype close = out.indexOf(u')', pos);
        if (comma < 0 || close < 0 || comma > close)
            return pos;
        qsizetype start = comma + 1;
        while (start < out.size() && out[start] == u' ')
            ++start;
        return maskValue(out, keyStart, start, key, keyQuote, sep);
    }
    const QStringView quote = quoteAt(out, pos);
    if (!quote.isEmpty()) {
        const qsizetype end = quotedEnd(out, pos, quote);
        if (end < 0) {
            const qsizetype stop = lineEnd(out, pos);
            out.replace(pos, stop - pos, QStringLiteral("***"));
            return pos + 3;
        }
        // JSON keeps its one spelling: "key":"***".
        if (keyQuote == u"\"" && quote == u"\"" && sep.trimmed() == u":") {
            const QString masked = QStringLiteral("\"%1\":\"***\"").arg(key);
            out.replace(keyStart, end + 1 - keyStart, masked);
            return keyStart + masked.size();
        }
        const qsizetype inner = pos + quote.size();
        out.replace(inner, end - inner, QStringLiteral("***"));
        return inner + 3 + quote.size();
    }
    // Headers and "key: value" lines run to the end of the line.
    const bool header = sep.trimmed() == u":" && keyQuote.isEmpty()
        && (atLineStart(out, keyStart) || key.contains(u'-')
            || key.compare(u"authorization", Qt::CaseInsensitive) == 0);
    const qsizetype end = header ? lineEnd(out, pos) : bareEnd(out, pos, false);
    if (end == pos)
        return pos;
    out.replace(pos, end - pos, QStringLiteral("***"));
    return pos + 3;
}

QString maskWith(const QRegularExpression &re, const QString &text)
{
    QString out = text;
    qsizetype from = 0;
    while (from < out.size()) {
        const QRegularExpressionMatch m = re.match(out, from);
        if (!m.hasMatch())
            break;
        const bool quoted = m.hasCaptured(u"qk");
        const QString key = quoted ? m.captured(u"qk") : m.captured(u"bk");
        const qsizetype valueStart = m.capturedEnd();
        // "getUserSig: no stored user": a request's name opening its line.
        const bool startsStory = !quoted && m.capturedView(u"sep").trimmed() == u":"
            && atLineStart(out, m.capturedStart());
        if (!isSecretKey(key, startsStory) || valueStart >= out.size()) {
            from = m.capturedEnd(u"sep") > m.capturedStart() ? m.capturedEnd(u"sep")
                                                             : m.capturedStart() + 1;
            continue;
        }
        from = maskValue(out, m.capturedStart(), valueStart, key,
            quoted ? m.capturedView(u"q") : QStringView(), m.capturedView(u"sep"));
        if (from <= m.capturedStart())
            from = m.capturedEnd();
    }
    return out;
}

} // namespace

QString maskSecrets(const QString &text)
{
    if (!mayHoldSecrets(text))
        return text;
    return maskWith(keyPattern(), maskWith(mapKeyPattern(), text));
}

void consoleLog(const QString &line)
{
    qInfo().noquote() << maskSecrets(line);
}

// How requests are written: the form and query encoding, multipart bodies,
// content types, and reading reply JSON.

#include "api/HttpHandler.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <cmath>

namespace {

// Value of a parameter as the form encoding writes it.
QString scalarText(const QVariant &value)
{
    // Bool is handled before the general conversion because QVariant would write it as "true" or
    // "false", while the form encoding uses 1 and 0.
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // The shortest digits that read back as the same double are written, so 0.1 gives "0.1"
        // without padding.
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QMetaType::Nullptr:
        return QString();
    default:
        break;
    }
    if (!value.isValid() || value.isNull())
        return QString();
    // A value taken out of parsed JSON can arrive wrapped in a QJsonValue. It follows the same
    // rules as a plain one, so a JSON true is written as 1 too.
    if (value.canConvert<QJsonValue>()) {
        const QJsonValue j = value.toJsonValue();
        if (j.isBool())
            return j.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        if (j.isDouble())
            return QString::number(j.toDouble(), 'g', QLocale::FloatingPointShortest);
        if (j.isString())
            return j.toString();
    }
    return value.toString();
}

// Flattens one parameter into encoded pairs by calling itself until it meets a plain value. A map
// adds [name] to the key and a list adds [], so key a holding {b: [1, 2]} gives a[b][]=1 and
// a[b][]=2. An empty map or list adds no pair at all, so the parameter vanishes, whereas a null is
// written with an empty value.
void appendComponents(
    QList<QPair<QByteArray, QByteArray>> &out, const QString &key, const QVariant &value)
{
    const int type = value.typeId();
    if (type == QMetaType::QVariantMap || type == QMetaType::QJsonObject) {
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            appendComponents(out, key + QLatin1Char('[') + it.key() + QLatin1Char(']'), it.value());
        return;
    }
    if (type == QMetaType::QVariantList || type == QMetaType::QStringList
        || type == QMetaType::QJsonArray) {
        for (const QVariant &v : value.toList())
            appendComponents(out, key + QStringLiteral("[]"), v);
        return;
    }
    // The key is encoded once, here at the leaf, which turns its brackets into %5B and %5D.
    // Encoding it at an outer level as well would turn those percent signs into %25.
    out.append({HttpRequest::percentEncoded(key), HttpRequest::percentEncoded(scalarText(value))});
}

} // namespace

// Every value must be something JSON can carry: no NaN, no objects of other kinds.
bool HttpRequest::isValidJson(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::QJsonValue:
    case QMetaType::QJsonObject:
    case QMetaType::QJsonArray:
    case QMetaType::QStringList:
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
        // Infinity is refused along with NaN, because JSON has no notation for either.
        return std::isfinite(value.toDouble());
    case QMetaType::QVariantMap: {
        // Maps and lists are walked to any depth, and the first bad value refuses the whole tree.
        // The QJson types above pass without a walk, since they can hold nothing but JSON values.
        const QVariantMap map = value.toMap();
        for (const QVariant &v : map)
            if (!isValidJson(v))
                return false;
        return true;
    }
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        for (const QVariant &v : list)
            if (!isValidJson(v))
                return false;
        return true;
    }
    default:
        // A type not listed above, such as QByteArray or QDateTime, is refused rather than turned
        // into text.
        return false;
    }
}

// The enum value is the index into the table, so the texts must stay in the order of the MimeType
// values: value 5 gives "image/png". A value outside the table falls back to
// "application/octet-stream".
QString HttpRequest::mimeTypeText(MimeType type)
{
    static const char *const texts[] = {
        "text/plain",
        "text/html",
        "application/xhtml+xml",
        "image/gif",
        "image/jpeg",
        "image/png",
        "video/mpeg",
        "application/octet-stream",
        "application/pdf",
        "application/msword",
        "message/rfc822",
        "multipart/alternative",
        "application/x-www-form-urlencoded",
        "multipart/form-data",
        "audio/AMR",
        "audio/wav",
        "audio/mpeg",
    };
    const int i = int(type);
    if (i < 0 || i >= int(std::size(texts)))
        return QStringLiteral("application/octet-stream");
    return QString::fromLatin1(texts[i]);
}

// Encodes the UTF-8 form of the text, so "a b+c/d" becomes "a%20b%2Bc/d".
QByteArray HttpRequest::percentEncoded(const QString &text)
{
    // What the service's client always sent: "/" and "?" stay, every other
    // delimiter (":#[]@!$&'()*+,;=") and every blank is encoded, so a "+" in
    // a password is never read as a blank.
    return QUrl::toPercentEncoding(text, QByteArrayLiteral("/?"));
}

// Unlike percentEncoded, this encodes "/" and "?" too. An id such as "a/b" becomes "a%2Fb" and
// stays one segment of the path.
QString HttpRequest::pathSegment(const QString &id)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

// Flattens the parameters first and joins the pairs afterwards: {b: true, a: [1, 2]} gives
// a%5B%5D=1&a%5B%5D=2&b=1.
QByteArray HttpRequest::queryString(const HttpParams &params)
{
    QList<QPair<QByteArray, QByteArray>> components;
    // QVariantMap is ordered by key: the sorted order the service's client used.
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        appendComponents(components, it.key(), it.value());
    QByteArray out;
    for (const auto &c : components) {
        // Testing for emptiness is enough to place the separators, because even a pair with an
        // empty key and value adds its "=".
        if (!out.isEmpty())
            out += '&';
        out += c.first + '=' + c.second;
    }
    return out;
}

// Builds a body with a single file part. With boundary X it opens with "--X" and closes with
// "--X--". The bytes go in unchanged and are not searched for the boundary, so the caller must
// choose one that does not occur in them.
QByteArray HttpRequest::multipartBody(const QByteArray &boundary, const QString &partName,
    const QString &fileName, const QString &contentType, const QByteArray &bytes)
{
    // A name must not end the quoted text or the header line.
    auto quoted = [](QString s) {
        s.remove(QLatin1Char('\r'));
        s.remove(QLatin1Char('\n'));
        s.replace(QLatin1Char('"'), QStringLiteral("%22"));
        return s.toUtf8();
    };
    QByteArray body;
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"" + quoted(partName) + "\"; filename=\""
        + quoted(fileName) + "\"\r\n";
    body += "Content-Type: " + quoted(contentType) + "\r\n\r\n";
    body += bytes;
    body += "\r\n";
    body += "--" + boundary + "--\r\n";
    return body;
}

QString HttpRequest::localFilePath(const QString &fileAddress)
{
    return fileAddress.startsWith(QStringLiteral("file:")) ? QUrl(fileAddress).toLocalFile()
                                                           : fileAddress;
}

// Undefined means the body could not be read, while a body of null gives a JSON null, so callers
// can tell the two apart.
QJsonValue HttpRequest::parseJson(const QByteArray &body)
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &err);
    if (err.error == QJsonParseError::NoError) {
        if (doc.isObject())
            return doc.object();
        return doc.array();
    }
    // A top-level fragment ("text", 12, true, null): read it as the only
    // element of a list.
    const QByteArray trimmed = body.trimmed();
    if (trimmed.isEmpty())
        return QJsonValue(QJsonValue::Undefined);
    const QJsonDocument wrapped = QJsonDocument::fromJson("[" + trimmed + "]", &err);
    // The size check refuses a body such as 1,2, which turns into a valid list once it is wrapped
    // but is not one JSON value.
    if (err.error != QJsonParseError::NoError || !wrapped.isArray() || wrapped.array().size() != 1)
        return QJsonValue(QJsonValue::Undefined);
    return wrapped.array().first();
}

// ---------------------------------------------------------------------------

namespace HttpJson {

// Strict on purpose of the type: the number 1 and the text "true" do not count as true.
bool isTrue(const QJsonValue &value)
{
    return value.isBool() && value.toBool();
}

// An empty text is still a text here. Only a value of another type, or a missing one, gives
// nullopt.
std::optional<QString> text(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    return std::nullopt;
}

QVariant toVariant(const QJsonValue &value)
{
    // QJsonValue::toVariant would turn a JSON null into a valid variant holding nullptr, so null
    // is caught first and callers can rely on isValid().
    if (value.isUndefined() || value.isNull())
        return QVariant();
    return value.toVariant();
}

} // namespace HttpJson

#pragma once

#include "classroom-service/StandInHttpServer.h"

#include <QUrl>

// Small readers shared by the route families.
namespace RouteHelpers {

// The last segment of a path, decoded ("/a/b/x%20y" -> "x y").
inline QString lastSegment(const QString &path)
{
    return QUrl::fromPercentEncoding(path.section(QLatin1Char('/'), -1).toUtf8());
}

// A query value as the client meant it (form-style "+" is a blank).
inline QString queryValue(const RecordedRequest &r, const QString &key)
{
    QByteArray raw = r.rawQuery;
    raw.replace('+', "%20");
    return QUrlQuery(QString::fromUtf8(raw)).queryItemValue(key, QUrl::FullyDecoded);
}

inline QString formValue(const RecordedRequest &r, const QString &key)
{
    return r.form().queryItemValue(key, QUrl::FullyDecoded);
}

// {"success": true, "code": 200, "data": data}: the replies that are read by "code".
inline StandInReply codeSuccess(const QJsonValue &data)
{
    QJsonObject o {{QStringLiteral("success"), true}, {QStringLiteral("code"), 200}};
    if (!data.isUndefined() && !data.isNull())
        o.insert(QStringLiteral("data"), data);
    return StandInReply::json(o);
}

inline StandInReply codeFailure(int code, const QString &msg)
{
    return StandInReply::json(QJsonObject {{QStringLiteral("success"), false},
        {QStringLiteral("code"), code}, {QStringLiteral("msg"), msg}});
}

} // namespace RouteHelpers

#include "courseware/model/WebCoursewareRules.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace WebCoursewareRules {

int op(const QString &contentId)
{
    return contentId.contains(QLatin1String("@0@")) ? 1 : 0;
}

QString markedAddress(const QString &address, const QString &contentId)
{
    const qsizetype mark = address.indexOf(QLatin1Char('?'));
    if (mark < 0)
        return address;
    QString marked = address;
    marked.insert(mark + 1, QStringLiteral("op=%1&").arg(op(contentId)));
    return marked;
}

QString setDataScript(const QString &data)
{
    // A JSON string is a script string literal once the two line separators
    // JSON lets through raw are escaped too.
    QString literal
        = QString::fromUtf8(QJsonDocument(QJsonArray {data}).toJson(QJsonDocument::Compact));
    literal = literal.mid(1, literal.size() - 2);
    literal.replace(QChar(0x2028), QLatin1String("\\u2028"));
    literal.replace(QChar(0x2029), QLatin1String("\\u2029"));
    return QStringLiteral("window.webTool.setData(") + literal + QLatin1Char(')');
}

} // namespace WebCoursewareRules

/*
 * Reads one past lesson from a JSON object through three small readers for text, integer and flag,
 * and joins its start and end into one line. The replay fields are not read here and keep their
 * defaults.
 */
#include "contacts/model/ClassesRecordModel.h"

#include "api/JsonForms.h"

ClassesRecordModel::ClassesRecordModel(const QJsonObject &json)
{
    auto text
        = [&json](const char *key) { return JsonForms::text(json, QString::fromLatin1(key)); };
    auto integer
        = [&json](const char *key) { return JsonForms::integer(json, QString::fromLatin1(key)); };
    auto flag
        = [&json](const char *key) { return JsonForms::flag(json, QString::fromLatin1(key)); };
    coursewareName = text("coursewareName");
    id = text("id");
    timeFrom = text("timeFrom");
    coursewareId = text("coursewareId");
    coursewareType = text("coursewareType");
    activeFocus = integer("activeFocus");
    thinkAsk = integer("thinkAsk");
    goodHabits = integer("goodHabits");
    timeTo = text("timeTo");
    parentComment = text("parentComment");
    teacherComment = text("teacherComment");
    push = flag("push");
    prepared = flag("prepared");
    report = flag("report");
}

// "2024-01-05 09:00:00" and "2024-01-05 10:30:00" give "2024-01-05 09:00:00 ~ 10:30:00"; the space
// after the tilde is the one kept in the nine characters.
QString ClassesRecordModel::timeText() const
{
    // "yyyy-MM-dd HH:mm:ss" ends in " HH:mm:ss", nine characters.
    return timeFrom + QStringLiteral(" ~") + timeTo.right(9);
}

/*
 * Reads student records from JSON and holds the rules that tie a study state to its card text and
 * to the drop-down filter. A record keeps the JSON it was read from, which is what a copy is made
 * of. The filter's raw values, the ids of its entries and its cases describe the same four choices
 * and have to change together.
 */
#include "contacts/model/StudentModel.h"

#include "api/JsonForms.h"
#include "contacts/model/Node.h"

namespace {

// Keys by Latin-1 view: no text is made per lookup.
QString textOf(const QJsonObject &o, const char *key)
{
    return JsonForms::text(o.value(QLatin1StringView(key)));
}

} // namespace

// The body reads the member `json`, already set by the initializer. The optional texts are all
// filled here, so an absent key shows as "" and not as none.
StudentModel::StudentModel(const QJsonObject &object)
    : json(object)
{
    name = textOf(json, "name");
    gender = textOf(json, "gender");
    grade = textOf(json, "gradeName");
    headImageUrl = textOf(json, "headImageUrl");
    id = textOf(json, "id");
    mobile = textOf(json, "mobile");
    orgName = textOf(json, "orgName");
    entryDate = textOf(json, "entryDate");
    // A student sent without a state (or a null one) reads as 0: refunded.
    status = JsonForms::integer(json.value(QLatin1StringView("status")));
    studentId = textOf(json, "studentId");
    teacherId = textOf(json, "teacherId");
    statusStrs = textOf(json, "statusStrs");
}

std::shared_ptr<StudentModel> StudentModel::copy() const
{
    return std::make_shared<StudentModel>(json);
}

QString StudyState::cardText(const std::optional<qint64> &status)
{
    if (!status)
        return QString();
    switch (*status) {
    case withdrawn:
        return QStringLiteral("退费");
    case finished:
        return QStringLiteral("结课");
    case studying:
        return QStringLiteral("在读");
    default:
        return QString();
    }
}

// The range is checked before the cast because the four enumerators are contiguous, 101 to 104; a
// new one outside it would be refused until the bounds move.
std::optional<TopStudentType> topStudentTypeFromRaw(qint64 raw)
{
    if (raw < 101 || raw > 104)
        return std::nullopt;
    return TopStudentType(raw);
}

// Each id is the raw value written as text, so a chosen "103" can be parsed and turned back into
// `finished`.
QList<TopStudentTypeEntry> topStudentTypeEntries()
{
    return {
        {TopStudentType::allStudents, QStringLiteral("全部"), QStringLiteral("101")},
        {TopStudentType::reading, QStringLiteral("在册"), QStringLiteral("102")},
        {TopStudentType::finished, QStringLiteral("结课"), QStringLiteral("103")},
        {TopStudentType::withDraw, QStringLiteral("退费"), QStringLiteral("104")},
    };
}

// An optional without a value equals none of the states, so a student without a status is listed
// under allStudents alone.
bool listedUnder(TopStudentType type, const std::optional<qint64> &status)
{
    switch (type) {
    case TopStudentType::allStudents:
        return true;
    case TopStudentType::reading:
        return status == StudyState::studying;
    case TopStudentType::finished:
        return status == StudyState::finished;
    case TopStudentType::withDraw:
        return status == StudyState::withdrawn;
    }
    return false;
}

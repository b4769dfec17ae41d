/*
 * Reads the diagnostic-lesson reply into a tree of courses, chapters, answers and reports. Each
 * constructor takes its own JSON value and hands nested values to the constructors below it, so
 * one call on the reply array builds everything. Parsing never fails: a missing key or a value of
 * the wrong kind leaves an empty text, a zero or an empty list. Courses and chapters are held by
 * shared pointer and numbered in reply order.
 */
#include "courseware/model/DiagnoseModel.h"

#include <QJsonArray>
#include <QJsonObject>
#include <cmath>

namespace {

// Text as the service writes it; a number is taken as its decimal text
// (ids come either way), anything else stays empty.
QString text(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isString())
        return v.toString();
    if (v.isDouble()) {
        const double d = v.toDouble();
        // Only whole numbers within 2^53 are converted, where a double is still exact: 12 gives
        // "12", but 12.5 ends up as empty text.
        if (d == std::floor(d) && std::abs(d) <= 9007199254740992.0)
            return QString::number(qint64(d));
    }
    return {};
}

// Stricter than text(): a number written as a string, such as "3", gives 0, as do fractions and
// values beyond 2^53.
qint64 integer(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble())
        return 0;
    const double d = v.toDouble();
    return d == std::floor(d) && std::abs(d) <= 9007199254740992.0 ? qint64(d) : 0;
}

QJsonArray array(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isArray() ? v.toArray() : QJsonArray();
}

} // namespace

// toObject() on anything but an object yields an empty object, so an absent or null value ends in
// an empty id. The other constructors here rely on the same behaviour.
SubjectDTO::SubjectDTO(const QJsonValue &json)
    : id(text(json.toObject(), "id"))
{
}

SubjectAndAnswer::SubjectAndAnswer(const QJsonValue &json)
{
    const QJsonObject o = json.toObject();
    subjectDTO = SubjectDTO(o.value(QLatin1String("subjectDTO")));
    homeworkSubjectId = text(o, "homeworkSubjectId");
}

HomeworkSubject::HomeworkSubject(const QJsonValue &json)
{
    for (const QJsonValue &v : array(json.toObject(), "subjectAndAnswers"))
        subjectAndAnswers.append(SubjectAndAnswer(v));
}

StudentReportArchivesDTO::StudentReportArchivesDTO(const QJsonValue &json)
{
    const QJsonObject o = json.toObject();
    reportNo = text(o, "reportNo");
    studentId = text(o, "studentId");
    page = integer(o, "page");
    hworkClassCourseId = text(o, "hworkClassCourseId");
    id = text(o, "id");
    // An entry that is not a string is kept as an empty one, so the remaining pictures hold their
    // positions and the count stays that of the reply.
    for (const QJsonValue &v : array(o, "pictureUrls"))
        pictureUrls.append(v.isString() ? v.toString() : QString());
    pdfUrl = text(o, "pdfUrl");
}

DiagnoseChaper::DiagnoseChaper(const QJsonValue &json)
{
    const QJsonObject o = json.toObject();
    chaperId = text(o, "chaperId");
    homeworkSubject = HomeworkSubject(o.value(QLatin1String("homeworkSubject")));
    chapterName = text(o, "chapterName");
    studentReportArchivesDTO
        = StudentReportArchivesDTO(o.value(QLatin1String("studentReportArchivesDTO")));
    homeworkId = text(o, "homeworkId");
}

DiagnoseModel::DiagnoseModel(const QJsonValue &json)
{
    const QJsonObject o = json.toObject();
    diagCourseName = text(o, "diagCourseName");
    diagCourseId = text(o, "diagCourseId");
    int i = 0;
    for (const QJsonValue &v : array(o, "chapters")) {
        auto chapter = std::make_shared<DiagnoseChaper>(v);
        chapter->chaperIndex = i++;
        chapters.append(chapter);
    }
}

QList<DiagnoseModelPtr> DiagnoseModels::courses(const QJsonValue &reply)
{
    QList<DiagnoseModelPtr> list;
    if (!reply.isArray())
        return list;
    for (const QJsonValue &v : reply.toArray()) {
        auto course = std::make_shared<DiagnoseModel>(v);
        // The size before appending is the course's position. The rows built from the courses find
        // a pressed course again by this number, so it has to stay unique within the list.
        course->index = int(list.size());
        list.append(course);
    }
    return list;
}

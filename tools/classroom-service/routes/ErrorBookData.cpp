/*
 * Builds a student's error book as JSON, computed afresh on each call from the student's data and
 * the record numbers, with nothing stored here. gradeCourses turns a student into two entries
 * whose ids embed the student id; subjects rebuilds that list, finds the entry asked for, makes
 * its records and filters them. A caller therefore takes a gradeCourseId from gradeCourses first,
 * since an id that isn't in the list yields an empty array. Which shape a record takes depends on
 * its number alone, so results are repeatable.
 */
#include "classroom-service/routes/ErrorBookData.h"

#include "classroom-service/routes/ServiceData.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Indexed by type - 1, so the order must follow the type numbers 1 to 3 used in record().
const char *const kTypeNames[] = {"单选题", "填空题", "解答题"};

// How many records a grade-and-course entry holds.
int recordCount(const QString &studentId, int entry)
{
    // The entry is the 1-based position in gradeCourses. Four records reach only kinds 0 to 3 of
    // record(), so the later shapes, solved records included, turn up only in 2001's first entry.
    if (studentId == QLatin1String("2001"))
        return entry == 1 ? 23 : 3;
    return entry == 1 ? 4 : 0;
}

QString optionsText(const QJsonArray &options)
{
    // The options travel as JSON text inside a string field, not as a nested array, so a reader
    // has to parse optionsContent separately.
    return QString::fromUtf8(QJsonDocument(options).toJson(QJsonDocument::Compact));
}

// Record n (1-based) of an entry; its shape cycles through the kinds.
QJsonObject record(const QJsonObject &student, const QString &gradeCourseId, int n)
{
    const int type = 1 + (n - 1) % 3; // 1 单选, 2 填空, 3 解答
    // The cycles of 3 and 8 share no factor, so a pair of type and kind recurs only after 24
    // records. Record 10 gets type 1 + 9 % 3 = 1 and kind 9 % 8 = 1: a single-choice question
    // whose four options are replaced below.
    const int kind = (n - 1) % 8;
    const QString id = QStringLiteral("e-%1-%2").arg(gradeCourseId).arg(n);
    QJsonObject question {
        {"id", "s-" + id},
        {"content", QStringLiteral("<p>第%1题：0.%1 + 0.25 = ____</p>").arg(n)},
        {"answer", QStringLiteral("<p>答案 %1</p>").arg(n)},
        {"analysis", QStringLiteral("<p>解析 %1：<b>先对齐小数点</b></p>").arg(n)},
        {"subjectTypeId", type},
        {"subjectTypeDTO",
            QJsonObject {{"id", QString::number(type)}, {"name", kTypeNames[type - 1]}}},
        {"difficultyName", "中等"},
        {" syncTextBook", "人教版"},
        {"quoteCount", n},
        {"rightRate", 0.5},
    };
    // The switch must come after this block, as some kinds overwrite these options or give some to
    // another type: record 2 is of type 2 and still gets the list of kind 1.
    if (type == 1) {
        question["optionsContent"] = optionsText({
            QJsonObject {{"content", "<p>A. 1/2</p>"}},
            QJsonObject {{"content", "<p>B. 3/4</p>"}},
            QJsonObject {{"content", "<p>C. 2/3</p>"}},
            QJsonObject {{"content", "<p>D. 5/6</p>"}},
        });
    }
    // useTime falls by one day (86400 seconds) per record, so counting n upwards yields the newest
    // first. myWrongCount runs 2, 3, 4, 1 and repeats.
    QJsonObject r {
        {"id", id},
        {"grade", student.value("gradeName")},
        {"course", "数学"},
        {"sourceName", "课后作业"},
        {"useageCount", n},
        {"addExercise", false},
        {"rightValue", 0.25},
        {"knowledgeNames", "小数的加减法"},
        {"useTime", 1728000000 - n * 86400},
        {"myWrongCount", 1 + n % 4},
    };
    switch (kind) {
    case 1: // two options, one of them not text
        question["optionsContent"] = optionsText({QJsonObject {{"content", "<p>对</p>"}},
            QJsonObject {{"content", 2}}, QJsonObject {{"content", "<p>错</p>"}}});
        break;
    case 2: // no question text, answer or analysis
        question.remove("content");
        question.remove("answer");
        question.remove("analysis");
        break;
    case 3: // the time in milliseconds, no rate, no citation count
        // The LL suffix makes the arithmetic 64-bit; the product, about 1.7 trillion, doesn't fit
        // in a 32-bit int.
        r["useTime"] = (1728000000LL - n * 86400) * 1000;
        r.remove("rightValue");
        r.remove("useageCount");
        break;
    case 4: // options that are not JSON
        question["optionsContent"] = "A. 1/2 B. 3/4";
        break;
    case 5: // five options
        question["optionsContent"] = optionsText({QJsonObject {{"content", "<p>A</p>"}},
            QJsonObject {{"content", "<p>B</p>"}}, QJsonObject {{"content", "<p>C</p>"}},
            QJsonObject {{"content", "<p>D</p>"}}, QJsonObject {{"content", "<p>E</p>"}}});
        break;
    case 6: // a type without a name, a record without a grade
        question["subjectTypeDTO"] = QJsonObject {{"id", QString::number(type)}};
        r.remove("grade");
        break;
    case 7: // solved
        // Meets the 1.0 from which subjects() counts a record as solved. Of 23 records these are
        // numbers 8 and 16.
        r["rightValue"] = 1.0;
        break;
    default:
        break;
    }
    // The object is stored by value, so the question goes in only after the switch has finished
    // changing it.
    r["subjectDTO"] = question;
    return r;
}

} // namespace

namespace ErrorBookData {

QJsonArray gradeCourses(const ServiceData &data, const QString &studentId)
{
    const auto s = data.student(studentId);
    // Unknown students and 2008 get an empty list, which also leaves subjects() with no entry to
    // match.
    if (!s || studentId == QLatin1String("2008"))
        return {};
    const QString grade = s->value("gradeName").toString();
    // 2007's entries are of an older kind whose course ids are too short.
    const bool shortIds = studentId == QLatin1String("2007");
    return {
        QJsonObject {{"id", "gc-" + studentId + "-1"}, {"gradeCourseName", grade + "数学"},
            {"segmentCourseId", "sc-math"}, {"gradeName", grade}, {"courseName", "数学"},
            {"courseId", shortIds ? "c1" : "course-math"}, {"studentId", studentId}},
        QJsonObject {{"id", "gc-" + studentId + "-2"}, {"gradeCourseName", grade + "语文"},
            {"segmentCourseId", "sc-chinese"}, {"gradeName", grade}, {"courseName", "语文"},
            {"courseId", shortIds ? "c2" : "course-chinese"}, {"studentId", studentId}},
    };
}

QJsonArray subjectTypes()
{
    // The ids are the decimal text of subjectTypeId, the form subjects() compares with. The last
    // entry has no name, so a reader meets a missing key here.
    return {
        QJsonObject {{"id", ""}, {"name", "全部题型"}},
        QJsonObject {{"id", "1"}, {"name", "单选题"}},
        QJsonObject {{"id", "2"}, {"name", "填空题"}},
        QJsonObject {{"id", "3"}},
    };
}

QJsonArray subjects(const ServiceData &data, const QString &studentId, const QString &gradeCourseId,
    const QString &subjectTypeId, const QString &status)
{
    QJsonArray out;
    const auto s = data.student(studentId);
    if (!s)
        return out;
    int entry = 0;
    for (const QJsonValue v : gradeCourses(data, studentId)) {
        // Counted before the id test, because the position of the entry, not its id, picks the
        // number of records.
        ++entry;
        if (v.toObject().value("id").toString() != gradeCourseId)
            continue;
        for (int n = 1; n <= recordCount(studentId, entry); ++n) {
            const QJsonObject r = record(*s, gradeCourseId, n);
            const QJsonObject q = r.value("subjectDTO").toObject();
            // The record holds its type as a number while the filter is text, so 2 becomes "2"
            // before the comparison.
            if (!subjectTypeId.isEmpty()
                && QString::number(q.value("subjectTypeId").toInt()) != subjectTypeId)
                continue;
            // A record without rightValue (kind 3) reads as 0.0 and so counts as unsolved.
            const bool solved = r.value("rightValue").toDouble() >= 1.0;
            if ((status == QLatin1String("0") && solved)
                || (status == QLatin1String("1") && !solved))
                continue;
            out.append(r);
        }
    }
    return out;
}

} // namespace ErrorBookData

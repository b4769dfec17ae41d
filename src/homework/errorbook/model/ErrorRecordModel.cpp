/*
 * Builds the error book's records out of parsed JSON. ErrorRecordModel's constructor reads the
 * outer record and hands the nested "subjectDTO" to ErroSubjectDetaiModel, which hands
 * "subjectTypeDTO" to SubjectTypeModel and splits the options text through optionsOf. Most fields
 * pass through the small helpers at the top, which find a member by key and leave the conversion
 * to JsonForms. Nothing is kept between calls, so each record depends only on the JSON given.
 */
#include "homework/errorbook/model/ErrorRecordModel.h"

#include "api/JsonForms.h"
#include "core/Log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace {

// A value that is not an object turns into an empty one, and a key it lacks gives an Undefined
// value. A missing parent and a missing member therefore look the same, so nested reads need no
// check first.
QJsonValue at(const QJsonValue &json, const char *key)
{
    return json.toObject().value(QLatin1StringView(key));
}

std::optional<QString> optText(const QJsonValue &json, const char *key)
{
    return JsonForms::optionalText(at(json, key));
}

std::optional<qint64> optInteger(const QJsonValue &json, const char *key)
{
    return JsonForms::optionalInteger(at(json, key));
}

std::optional<float> optReal(const QJsonValue &json, const char *key)
{
    return JsonForms::optionalReal(json.toObject(), QLatin1StringView(key));
}

} // namespace

SubjectTypeModel::SubjectTypeModel(const QJsonValue &json)
    : id(optText(json, "id"))
    , name(optText(json, "name"))
{
}

StudentGrade::StudentGrade(const QJsonValue &json)
    : id(optText(json, "id"))
    , segmentCourseName(optText(json, "segmentCourseName"))
    , gradeName(optText(json, "gradeName"))
    , gradeId(optText(json, "gradeId"))
    , teacherId(optText(json, "teacherId"))
    , segmentCourseId(optText(json, "segmentCourseId"))
    , courseId(optText(json, "courseId"))
    , courseName(optText(json, "courseName"))
    , gradeCourseName(optText(json, "gradeCourseName"))
    , studentId(optText(json, "studentId"))
{
}

// The order of assignments matters: contentArr, answerAttr, analysisAttr and optionsContentArr are
// derived from fields set just before them.
ErroSubjectDetaiModel::ErroSubjectDetaiModel(const QJsonValue &json)
{
    id = optText(json, "id");
    // The fallback is put in before contentArr is copied, so both hold the same text.
    content = optText(json, "content").value_or(QStringLiteral("mercy"));
    contentArr = content;
    // This sets the optional even when the key is missing; the model inside is then built from an
    // Undefined value. Test the name inside it, not just whether subjectTypeDTO is there.
    subjectTypeDTO = SubjectTypeModel(at(json, "subjectTypeDTO"));
    difficulty = optText(json, "difficulty");
    difficultyName = optText(json, "difficultyName");
    answer = optText(json, "answer");
    answerAttr = answer.value_or(QString());
    analysis = optText(json, "analysis");
    analysisAttr = analysis.value_or(QString());
    knowledgeStr = optText(json, "knowledgeStr");
    subjectCat = optText(json, "subjectCat");
    year = optText(json, "year");
    area = optText(json, "area");
    isAnswerEmpty = JsonForms::flag(at(json, "isAnswerEmpty"));
    subjectTypeId = JsonForms::integer(at(json, "subjectTypeId"));
    knowledgeIds = optText(json, "knowledgeIds");
    knowledgeNames = optText(json, "knowledgeNames");
    subjectNo = optText(json, "subjectNo");
    subjectId = optText(json, "subjectId");
    syncTextBook = optText(json, " syncTextBook");
    subjectSource = optText(json, "subjectSource");
    enterDateStr = optText(json, "enterDateStr");
    subjectLevel = optInteger(json, "subjectLevel");
    quoteCount = optInteger(json, "quoteCount");
    doSujectCount = JsonForms::integer(at(json, "doSujectCount"));
    wrongSujectCount = optInteger(json, "wrongSujectCount");
    rightRate = optReal(json, "rightRate");
    subjectContent = optText(json, "subjectContent");
    optionsContent = optText(json, "optionsContent");
    optionsContentArr = optionsOf(optionsContent);
}

QStringList ErroSubjectDetaiModel::optionsOf(const std::optional<QString> &optionsContent)
{
    // A record without options is ordinary, so this returns before parsing and writes no console
    // line.
    if (!optionsContent)
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(optionsContent->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        consoleLog(QStringLiteral("选择题json解析失败"));
        return {};
    }
    QStringList options;
    // array() is empty for a document whose top level is an object, so the loop does not run then.
    // Elements without a text "content" are skipped:
    // [{"content":"A"},{"content":5},{"content":"B"}] gives "A","B", so an index in the result
    // counts the kept options, not the elements sent.
    for (const QJsonValue option : document.array()) {
        const QJsonValue content = option.toObject().value(QLatin1StringView("content"));
        if (content.isString())
            options.append(content.toString());
    }
    return options;
}

// totalHeight is not read from the JSON and starts at 0.
ErrorRecordModel::ErrorRecordModel(const QJsonObject &json)
{
    id = JsonForms::text(json.value(QLatin1StringView("id")));
    grade = JsonForms::text(json.value(QLatin1StringView("grade")));
    course = JsonForms::text(json.value(QLatin1StringView("course")));
    topicDocId = JsonForms::text(json.value(QLatin1StringView("topicDocId")));
    sourceName = JsonForms::text(json.value(QLatin1StringView("sourceName")));
    useageCount = JsonForms::integer(json.value(QLatin1StringView("useageCount")));
    addExercise = JsonForms::flag(json.value(QLatin1StringView("addExercise")));
    rightValue = optReal(json, "rightValue");
    knowledgeNames = optText(json, "knowledgeNames");
    useTime = JsonForms::integer(json.value(QLatin1StringView("useTime")));
    myWrongCount = JsonForms::integer(json.value(QLatin1StringView("myWrongCount")));
    // As with subjectTypeDTO, the optional is set even when the key is missing.
    subjectDTO = ErroSubjectDetaiModel(json.value(QLatin1StringView("subjectDTO")));
}

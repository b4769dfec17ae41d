#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// The type of a question ("单选题" and so on).
struct SubjectTypeModel
{
    SubjectTypeModel() = default;
    explicit SubjectTypeModel(const QJsonValue &json);

    std::optional<QString> id;
    std::optional<QString> name;
};

// One grade-and-course entry of a student's error book.
struct StudentGrade
{
    StudentGrade() = default;
    explicit StudentGrade(const QJsonValue &json);

    std::optional<QString> id;
    std::optional<QString> segmentCourseName;
    std::optional<QString> gradeName;
    std::optional<QString> gradeId;
    std::optional<QString> teacherId;
    std::optional<QString> segmentCourseId;
    std::optional<QString> courseId;
    std::optional<QString> courseName;
    std::optional<QString> gradeCourseName;
    std::optional<QString> studentId;
};

// The question of a wrong-question record. Question, options, answer and
// analysis arrive as HTML; the `...Arr`/`...Attr` fields keep the HTML the
// views render (no pictures or other resources are fetched for it). A
// missing answer or analysis is empty.
struct ErroSubjectDetaiModel
{
    ErroSubjectDetaiModel() = default;
    explicit ErroSubjectDetaiModel(const QJsonValue &json);

    std::optional<QString> id;
    QString content; // "mercy" when the service sent none
    QString contentArr;
    std::optional<SubjectTypeModel> subjectTypeDTO;
    std::optional<QString> difficulty;
    std::optional<QString> difficultyName;
    std::optional<QString> answer;
    std::optional<QString> analysis;
    QString answerAttr;
    QString analysisAttr;
    std::optional<QString> knowledgeStr;
    std::optional<QString> subjectCat;
    std::optional<QString> year;
    std::optional<QString> area;
    std::optional<bool> isAnswerEmpty;
    std::optional<qint64> subjectTypeId;
    std::optional<QString> knowledgeIds;
    std::optional<QString> knowledgeNames;
    std::optional<QString> subjectNo;
    std::optional<QString> subjectId;
    std::optional<QString> syncTextBook; // key " syncTextBook", leading blank
    std::optional<QString> subjectSource;
    std::optional<QString> enterDateStr;
    std::optional<qint64> subjectLevel;
    std::optional<qint64> quoteCount;
    std::optional<qint64> doSujectCount;
    std::optional<qint64> wrongSujectCount;
    std::optional<float> rightRate;
    std::optional<QString> subjectContent;
    std::optional<QString> optionsContent; // a JSON text: [{"content": HTML}, ...]
    QStringList optionsContentArr; // the options' HTML, in order

    // The options of an "optionsContent" text: each element's "content"
    // when it is a text. A text that is not JSON gives none (and a console
    // line); so does anything but a list.
    static QStringList optionsOf(const std::optional<QString> &optionsContent);
};

// One wrong question of a student's error book. Shared: the page's list, the
// error list and the detail window hold the same record.
//
// Main thread.
class ErrorRecordModel
{
public:
    ErrorRecordModel() = default;
    explicit ErrorRecordModel(const QJsonObject &json);

    QString studentName; // set by the page
    std::optional<QString> id;
    std::optional<QString> grade;
    std::optional<QString> course;
    std::optional<QString> topicDocId;
    QString sourceName;
    std::optional<qint64> useageCount;
    std::optional<bool> addExercise;
    std::optional<float> rightValue; // a fraction: 0.5 is 50 %
    std::optional<QString> knowledgeNames;
    qint64 useTime = 0; // seconds or milliseconds since 1970
    qint64 myWrongCount = 0;
    std::optional<ErroSubjectDetaiModel> subjectDTO;
    double totalHeight = 0;
};
using ErrorRecordModelPtr = std::shared_ptr<ErrorRecordModel>;

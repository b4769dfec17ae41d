#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

// A student's diagnostic lessons as the service lists them: courses of
// chapters, each chapter with the student's answers and report. Reference
// objects: the tree's rows point at the same chapters as the courses. Nested
// objects always exist, also when their key is absent.

struct SubjectDTO
{
    SubjectDTO() = default;
    explicit SubjectDTO(const QJsonValue &json);
    QString id;
};

struct SubjectAndAnswer
{
    SubjectAndAnswer() = default;
    explicit SubjectAndAnswer(const QJsonValue &json);
    SubjectDTO subjectDTO;
    QString homeworkSubjectId;
};

struct HomeworkSubject
{
    HomeworkSubject() = default;
    explicit HomeworkSubject(const QJsonValue &json);
    QList<SubjectAndAnswer> subjectAndAnswers;
};

struct StudentReportArchivesDTO
{
    StudentReportArchivesDTO() = default;
    explicit StudentReportArchivesDTO(const QJsonValue &json);
    QString reportNo;
    QString studentId;
    qint64 page = 0;
    QString hworkClassCourseId;
    QString id;
    QStringList pictureUrls;
    QString pdfUrl;
};

class DiagnoseChaper
{
public:
    DiagnoseChaper() = default;
    explicit DiagnoseChaper(const QJsonValue &json);
    int chaperIndex = 0;
    QString chaperId;
    HomeworkSubject homeworkSubject;
    QString chapterName;
    StudentReportArchivesDTO studentReportArchivesDTO;
    QString homeworkId;
    bool opened = false;
};
using DiagnoseChaperPtr = std::shared_ptr<DiagnoseChaper>;

class DiagnoseModel
{
public:
    DiagnoseModel() = default;
    // Numbers the chapters by their position; index is the owner's.
    explicit DiagnoseModel(const QJsonValue &json);
    int index = 0;
    QString diagCourseName;
    QString diagCourseId;
    QList<DiagnoseChaperPtr> chapters;
    bool opened = false;
};
using DiagnoseModelPtr = std::shared_ptr<DiagnoseModel>;

namespace DiagnoseModels {
// A reply's array of courses, numbered by position; anything else gives none.
QList<DiagnoseModelPtr> courses(const QJsonValue &reply);
} // namespace DiagnoseModels

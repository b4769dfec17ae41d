#pragma once

#include <QJsonArray>
#include <QString>

class ServiceData;

// The students' error books the stand-in serves: grade-and-course entries,
// question types and wrong-question records of every shape the client reads
// (options of each kind, a missing question text, answer or rate, times in
// seconds and in milliseconds).
//
// Student 2001 has 23 records under its first grade and course (three pages
// of ten), 3 under its second; 2007's entries carry a course id too short to
// go on with; 2008 has no entries; every other known student has 4 records.
namespace ErrorBookData {

QJsonArray gradeCourses(const ServiceData &data, const QString &studentId);
QJsonArray subjectTypes();
// The records matching the filters ("" type: all types; status "0" unsolved,
// "1" solved, else all), newest first.
QJsonArray subjects(const ServiceData &data, const QString &studentId, const QString &gradeCourseId,
    const QString &subjectTypeId, const QString &status);

} // namespace ErrorBookData

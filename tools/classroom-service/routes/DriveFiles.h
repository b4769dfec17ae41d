#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The cloud drive's files as its pages list them: JSON arrays of file
// records, each address relative to the service's base. Every document file
// the drive serves is a handout-sized PDF.
namespace DriveFiles {
QString resourceRecords();
QString reportRecords();
// A lesson's personalised material, listed in the classroom.
QString learnDataRecords();
// The ids of the listed homework the classroom opens (those naming when the
// homework is done), which the lesson's students show when it is opened.
QStringList homeworkIds();
// The address under the service's base of a drive PDF whose record has this
// id, as the classroom opens it by that id; none for other files.
std::optional<QString> pdfPath(const QString &id);
// The page pictures of a drive diagnosis (a report, or a diagnosed
// homework's questions) whose record has this id, as the classroom shows it
// page by page; none for other files.
std::optional<QStringList> diagnosisPages(const QString &id, const QString &httpBase);
} // namespace DriveFiles

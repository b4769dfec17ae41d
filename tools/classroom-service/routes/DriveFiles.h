#pragma once

#include <QString>
#include <optional>

// The cloud drive's files as its pages list them: JSON arrays of file
// records, each address relative to the service's base. Every document file
// the drive serves is a handout-sized PDF.
namespace DriveFiles {
QString resourceRecords();
QString reportRecords();
// A lesson's personalised material, listed in the classroom.
QString learnDataRecords();
// The address under the service's base of a drive PDF whose record has this
// id, as the classroom opens it by that id; none for other files.
std::optional<QString> pdfPath(const QString &id);
} // namespace DriveFiles

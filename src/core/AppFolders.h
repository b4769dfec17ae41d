#pragma once

#include <QString>
#include <optional>

// The application's folders in the user's Documents folder: "TaliroTeacher"
// with "crash.txt" and the push logs, and the media kit's log folders.
//
// Any thread.
namespace AppFolders {

// The user's Documents folder, or "noway" when the system names none.
QString documentsPath();

// The user's desktop folder, or the home folder when the system names none
// or it does not exist: files the teacher saves are never put in a folder
// relative to wherever the program was started.
QString desktopPath();
// Whether desktopPath() is the desktop folder (not the home folder in its
// place): what the teacher is told about a file saved there depends on it.
bool hasDesktop();
// How a notice names a folder made under desktopPath(): "桌面" and its name on
// the desktop, otherwise the folder's own path (it is under the home folder).
QString noticeFolderName(const QString &folder);

// Documents + "/" + name + "/", created (with its parents) when missing; a
// creation error is ignored and the path returned anyway.
QString logFolderPath(const QString &name);

// Documents + "/TaliroTeacher", created when missing.
QString appFolderPath();

// The application folder's "crash.txt".
QString crashFilePath();

// The push log to upload: among the files below the application folder (all
// levels) whose relative path contains "livepusher_", the last in name
// order; none when there is none.
std::optional<QString> findPushLogFile();

} // namespace AppFolders

#pragma once

#include <QString>

// Writing ZIP archives.
//
// Any thread (one archive per call; nothing shared).
namespace ZipArchive {

// Zips every file and folder below directory into zipPath (replaced when it
// exists). With keepParentDirectory the entries are named
// "<folder name>/<path below it>", folders as directory entries; the folder
// itself gets no entry. Entries are stored without compression unless
// compress is set. Symbolic links are skipped, so nothing outside the
// folder is taken. False with a reason in error when the archive cannot be
// written.
bool createZipFile(const QString &zipPath, const QString &directory, bool keepParentDirectory,
    bool compress, QString *error = nullptr);

} // namespace ZipArchive

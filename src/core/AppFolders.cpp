/*
 * Works out where the application keeps and looks for its files, starting from the system's
 * Documents and desktop locations. Paths are worked out anew on each call, and the folder
 * functions create what they return, so even asking for the crash file's path makes the
 * application folder.
 */
#include "core/AppFolders.h"

#include <QDir>
#include <QDirIterator>
#include <QStandardPaths>
#include <QStringList>

namespace AppFolders {

QString documentsPath()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QStringLiteral("noway") : documents;
}

bool hasDesktop()
{
    // The system can name a desktop folder that is not there, hence the second check on the disk.
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return !desktop.isEmpty() && QDir(desktop).exists();
}

// On the desktop, a folder "Lesson" is named "桌面Lesson", with no separator.
QString noticeFolderName(const QString &folder)
{
    if (hasDesktop())
        return QStringLiteral("桌面") + QDir(folder).dirName();
    return QDir::toNativeSeparators(QDir::cleanPath(folder));
}

QString desktopPath()
{
    if (!hasDesktop())
        return QDir::homePath();
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

QString logFolderPath(const QString &name)
{
    const QString path = documentsPath() + QLatin1Char('/') + name + QLatin1Char('/');
    QDir().mkpath(path);
    return path;
}

QString appFolderPath()
{
    const QString path = documentsPath() + QStringLiteral("/TaliroTeacher");
    QDir().mkpath(path);
    return path;
}

QString crashFilePath()
{
    return appFolderPath() + QStringLiteral("/crash.txt");
}

std::optional<QString> findPushLogFile()
{
    const QString folder = appFolderPath();
    const QDir base(folder);
    QStringList found;
    QDirIterator it(
        folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // Matching the relative path keeps the folders above out of the test, but a subfolder
        // named "livepusher_" does make its files match.
        const QString relative = base.relativeFilePath(it.next());
        if (relative.contains(QStringLiteral("livepusher_")))
            found.append(relative);
    }
    if (found.isEmpty())
        return std::nullopt;
    // Whole relative paths are compared, so "b/livepusher_1" comes after "a/livepusher_9".
    found.sort();
    return folder + QLatin1Char('/') + found.last();
}

} // namespace AppFolders

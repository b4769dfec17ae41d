/*
 * Walks a folder tree and registers what it finds in a libzip archive, which is written out as one
 * step at the end. File contents are read only in zip_close, so a file that cannot be read may
 * fail as late as that call. Failures while the archive is open go through abandon, which also
 * drops the archive and the file at zipPath; the others go through fail. A tree without entries
 * gets an empty archive written by hand.
 */
#include "platform/zip/ZipArchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <zip.h>

namespace ZipArchive {

bool createZipFile(const QString &zipPath, const QString &directory, bool keepParentDirectory,
    bool compress, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // "folder/" names the same folder as "folder": its name is the base.
    const QFileInfo root(QDir::cleanPath(directory));
    if (!root.isDir())
        return fail(QStringLiteral("not a folder: ") + directory);

    int code = 0;
    zip_t *archive
        = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        const QString why = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        return fail(why);
    }
    auto abandon = [&](const QString &why) {
        // The message is read first, because zip_discard frees the archive that holds it.
        const QString detail
            = why + QStringLiteral(": ") + QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        QFile::remove(zipPath);
        return fail(detail);
    };

    // With the parent kept, a/b.txt below pics is named pics/a/b.txt, otherwise a/b.txt.
    const QString prefix = keepParentDirectory ? root.fileName() + QLatin1Char('/') : QString();
    const QDir base(root.absoluteFilePath());
    // The target may lie inside the folder; the loop compares against this path so that the
    // archive does not take itself in.
    const QString zipAbsolute = QFileInfo(zipPath).absoluteFilePath();
    QDirIterator it(base.path(),
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks | QDir::System,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink() || info.absoluteFilePath() == zipAbsolute)
            continue;
        const QString name = prefix + base.relativeFilePath(info.absoluteFilePath());
        if (info.isDir()) {
            if (zip_dir_add(
                    archive, (name + QLatin1Char('/')).toUtf8().constData(), ZIP_FL_ENC_UTF_8)
                < 0)
                return abandon(name);
            continue;
        }
        if (!info.isFile())
            continue;
        zip_source_t *source = zip_source_file(
            archive, QFile::encodeName(info.absoluteFilePath()).constData(), 0, -1);
        if (!source)
            return abandon(name);
        const zip_int64_t index
            = zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // zip_file_add takes over the source only when it succeeds, so after a failure it must
            // be freed here.
            zip_source_free(source);
            return abandon(name);
        }
        if (!compress
            && zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0) < 0)
            return abandon(name);
    }
    if (zip_get_num_entries(archive, 0) == 0) {
        // libzip writes no file for an empty archive; write its one record.
        zip_discard(archive);
        QFile out(zipPath);
        // The record is 4 signature bytes and 18 zero bytes, so a complete write returns 22.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || out.write(QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0')) != 22)
            return fail(out.errorString());
        return true;
    }
    if (zip_close(archive) < 0)
        return abandon(QStringLiteral("close"));
    return true;
}

} // namespace ZipArchive

/*
 * Makes a test video and a test tone with GStreamer on demand and answers HTTP requests for files,
 * whole or in part. The media are kept under fixed names in a temporary folder shared by the
 * processes on the machine, so a file made once is reused by later runs. A path from the first
 * half goes into serveFile(), where the empty path of a failed run turns into a 404.
 */
#include "classroom-service/routes/StandInMediaFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QUuid>

namespace StandInMediaFiles {

namespace {

QString folder()
{
    return QDir::temp().filePath(QStringLiteral("taliro-standin-media"));
}

// Runs the pipeline into a file of its own, then moves it into place, so
// parallel services never read half a file.
QString make(const QString &name, const QString &pipeline)
{
    static QMutex mutex;
    // Lets one run through at a time in this process: a second caller waits, then finds the
    // finished file below instead of starting GStreamer again.
    QMutexLocker lock(&mutex);
    const QString path = QDir(folder()).filePath(name);
    // A non-empty file counts as finished whatever pipeline made it, so a changed pipeline takes
    // effect only under a new name. A missing file has size 0.
    if (QFileInfo(path).size() > 0)
        return path;
    QDir().mkpath(folder());
    const QString part = path + QLatin1Char('.') + QUuid::createUuid().toString(QUuid::Id128);
    QProcess gst;
    gst.setProgram(QStringLiteral("gst-launch-1.0"));
    gst.setArguments(QStringList {QStringLiteral("-q")}
        + pipeline.arg(part).split(QLatin1Char(' '), Qt::SkipEmptyParts));
    gst.start();
    // A program that does not start, one still running after 60 seconds, a crash, a non-zero exit
    // and an empty result all end here. The failure is not remembered, so the next call tries
    // again.
    if (!gst.waitForFinished(60'000) || gst.exitStatus() != QProcess::NormalExit
        || gst.exitCode() != 0 || QFileInfo(part).size() == 0) {
        gst.kill();
        QFile::remove(part);
        qWarning("stand-in media: gst-launch-1.0 could not make %s", qPrintable(name));
        return QString();
    }
    // rename() does not overwrite, so an empty leftover has to go first. Should another process
    // put its file there in between, the rename fails and that file is used.
    QFile::remove(path);
    if (!QFile::rename(part, path)) {
        QFile::remove(part);
        return QFileInfo(path).size() > 0 ? path : QString();
    }
    return path;
}

// Rounds up so the media are not shorter than kSeconds: 90 * 5 / 1 gives 450 video frames, 90 *
// 48000 / 960 gives 4500 audio buffers.
QString buffers(int rate, int perBuffer)
{
    return QString::number((kSeconds * rate + perBuffer - 1) / perBuffer);
}

} // namespace

QString videoFile()
{
    // "%1" is replaced by itself, which leaves the place open for make() to fill in the file's
    // path. A key frame at least every 10 frames, 2 seconds at this rate, gives players points to
    // seek to.
    static const QString pipeline = QStringLiteral(
        "videotestsrc num-buffers=%2 pattern=ball ! video/x-raw,width=320,height=240,framerate=5/1 "
        "! vp8enc deadline=1 cpu-used=8 keyframe-max-dist=10 ! webmmux name=m ! filesink "
        "location=%1 "
        "audiotestsrc num-buffers=%3 samplesperbuffer=960 wave=sine freq=440 "
        "! audio/x-raw,rate=48000,channels=1 ! opusenc ! m.")
                                        .arg(QStringLiteral("%1"), buffers(5, 1),
                                            buffers(48000, 960));
    return make(QStringLiteral("lesson-v1.mp4"), pipeline);
}

QString audioFile()
{
    static const QString pipeline = QStringLiteral(
        "audiotestsrc num-buffers=%2 samplesperbuffer=960 wave=sine freq=523 "
        "! audio/x-raw,rate=48000,channels=1 ! opusenc ! oggmux ! filesink location=%1")
                                        .arg(QStringLiteral("%1"), buffers(48000, 960));
    return make(QStringLiteral("song-v2.mp3"), pipeline);
}

StandInReply serveFile(
    const QString &path, const QByteArray &contentType, const QByteArray &rangeHeader)
{
    StandInReply reply;
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        reply.status = 404;
        reply.contentType = "text/plain";
        reply.body = "no such media";
        return reply;
    }
    const qint64 total = file.size();
    reply.contentType = contentType;
    reply.headers.append(qMakePair(QByteArray("Accept-Ranges"), QByteArray("bytes")));
    static const QRegularExpression range(QStringLiteral("^bytes=(\\d*)-(\\d*)$"));
    const QRegularExpressionMatch m = range.match(QString::fromLatin1(rangeHeader.trimmed()));
    // No header, another unit, several ranges or a bare "bytes=-" fall back to the whole file.
    if (rangeHeader.isEmpty() || !m.hasMatch()
        || (m.captured(1).isEmpty() && m.captured(2).isEmpty())) {
        reply.body = file.readAll();
        return reply;
    }
    qint64 first = 0;
    qint64 last = total - 1;
    // With 1000 bytes, "bytes=-300" gives 700 to 999, "bytes=200-" gives 200 to 999, and an end
    // past the file is cut to 999.
    if (m.captured(1).isEmpty()) {
        // The last n bytes.
        first = std::max<qint64>(0, total - m.captured(2).toLongLong());
    } else {
        first = m.captured(1).toLongLong();
        if (!m.captured(2).isEmpty())
            last = std::min(last, m.captured(2).toLongLong());
    }
    // Also catches an empty file, where last is -1, and a reversed range such as 9-5.
    if (first >= total || first > last) {
        reply.status = 416;
        reply.headers.append(
            qMakePair(QByteArray("Content-Range"), "bytes */" + QByteArray::number(total)));
        reply.body.clear();
        return reply;
    }
    file.seek(first);
    reply.status = 206;
    // Both ends belong to the range, hence the + 1: 0 to 99 is 100 bytes.
    reply.body = file.read(last - first + 1);
    reply.headers.append(qMakePair(QByteArray("Content-Range"),
        "bytes " + QByteArray::number(first) + '-' + QByteArray::number(last) + '/'
            + QByteArray::number(total)));
    return reply;
}

} // namespace StandInMediaFiles

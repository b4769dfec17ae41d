// The stand-in's class media: made once as WebM and Ogg under their ".mp4"
// and ".mp3" names, and answered in byte ranges, which seeking needs.
#include "classroom-service/routes/StandInMediaFiles.h"

#include "TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// HTTP header names ignore case, hence the comparison. A missing header gives an empty array,
// which the range table below uses to say that no Content-Range is expected.
QByteArray header(const StandInReply &reply, const QByteArray &name)
{
    for (const auto &h : reply.headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

TEST(StandInMediaFilesTest, MediaAreWebmAndOggMadeOnce)
{
    const QString video = StandInMediaFiles::videoFile();
    const QString audio = StandInMediaFiles::audioFile();
    ASSERT_FALSE(video.isEmpty());
    ASSERT_FALSE(audio.isEmpty());
    EXPECT_TRUE(video.endsWith(".mp4"));
    EXPECT_TRUE(audio.endsWith(".mp3"));
    QFile v(video);
    QFile a(audio);
    ASSERT_TRUE(v.open(QIODevice::ReadOnly));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    EXPECT_EQ(v.read(4), QByteArray("\x1a\x45\xdf\xa3")); // EBML, as WebM starts
    EXPECT_EQ(a.read(4), QByteArray("OggS"));
    // Asking again must give the same path, so callers may hold on to it.
    EXPECT_EQ(StandInMediaFiles::videoFile(), video);
}

TEST(StandInMediaFilesTest, RangesAnswerTheAskedBytes)
{
    const QString path = StandInMediaFiles::videoFile();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray all = file.readAll();
    const qint64 n = all.size();
    const QByteArray total = QByteArray::number(n);
    const struct
    {
        QByteArray range;
        int status;
        QByteArray body;
        QByteArray contentRange;
    } cases[] = {
        {"", 200, all, ""},
        {"bytes=0-9", 206, all.left(10), "bytes 0-9/" + total},
        {"bytes=100-", 206, all.mid(100), "bytes 100-" + QByteArray::number(n - 1) + "/" + total},
        {"bytes=-5", 206, all.right(5),
            "bytes " + QByteArray::number(n - 5) + "-" + QByteArray::number(n - 1) + "/" + total},
        {"bytes=10-" + QByteArray::number(n + 50), 206, all.mid(10),
            "bytes 10-" + QByteArray::number(n - 1) + "/" + total},
        {"bytes=" + total + "-", 416, "", "bytes */" + total},
        {"bytes=9-3", 416, "", "bytes */" + total},
        {"items=0-9", 200, all, ""},
    };
    for (const auto &c : cases) {
        // The range is passed as raw header text, so the cases need no running server.
        const StandInReply reply = StandInMediaFiles::serveFile(path, "video/webm", c.range);
        EXPECT_EQ(reply.status, c.status) << c.range.constData();
        EXPECT_EQ(reply.body, c.body) << c.range.constData();
        EXPECT_EQ(header(reply, "Content-Range"), c.contentRange) << c.range.constData();
        // Expected with 200 and 416 as well as 206, so a client learns from a plain answer too
        // that it may seek.
        EXPECT_EQ(header(reply, "Accept-Ranges"), "bytes");
    }
    // An empty path is answered with 404, not with an empty file.
    EXPECT_EQ(StandInMediaFiles::serveFile(QString(), "video/webm", "").status, 404);
}

} // namespace

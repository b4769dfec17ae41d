/*
 * Pins the wire format that SignallingFrame writes and SignallingFrameReader parses. Built frames
 * are compared with literal hex, then streams of them go back through a reader by append() and
 * next(), the way socket data would arrive. The direction given to the reader must match the
 * builder used, because frames from the server carry an extra error word.
 */
#include "classroom-service/signalling/SignallingFrame.h"

#include <gtest/gtest.h>

namespace {
using Direction = SignallingFrameReader::Direction;
using Result = SignallingFrameReader::Result;

// Drains the frames that are complete so far. Any result other than Frame ends the loop, so
// callers check the count.
QList<SignallingFrameData> readAll(SignallingFrameReader &reader)
{
    QList<SignallingFrameData> frames;
    SignallingFrameData frame;
    while (reader.next(frame) == Result::Frame)
        frames.append(frame);
    return frames;
}
} // namespace

TEST(SignallingFrame, HeadersAreLittleEndianAndSizedByDirection)
{
    // Twelve bytes of header: magic, module, type, length, then the payload. Type 6102 below is
    // 0x17d6, hence d6 17, and its zero error word makes that header sixteen bytes.
    EXPECT_EQ(SignallingFrame::toServer(1, 6, "ab").toHex(' '),
        QByteArray("f9 39 b9 fe 01 00 06 00 02 00 00 00 61 62"));
    EXPECT_EQ(SignallingFrame::fromServer(3, 6102, "").toHex(' '),
        QByteArray("f9 39 b9 fe 03 00 d6 17 00 00 00 00 00 00 00 00"));
    // An error frame carries no payload: its length is 0 whatever the code.
    EXPECT_EQ(SignallingFrame::errorFromServer(1, 1, -2).toHex(' '),
        QByteArray("f9 39 b9 fe 01 00 01 00 fe ff ff ff 00 00 00 00"));
}

TEST(SignallingFrame, ReaderReassemblesFramesFromAnyChunking)
{
    const QByteArray stream = SignallingFrame::toServer(2, 2001, QByteArray(300, 'x'))
        + SignallingFrame::toServer(1, 4, {}) + SignallingFrame::toServer(5, 10000, "w");
    // One byte at a time, then chunks around the 12-byte header: 12 ends exactly on the first one,
    // 13 takes one payload byte along.
    for (int chunk : {1, 5, 12, 13, int(stream.size())}) {
        SignallingFrameReader reader(Direction::ToServer);
        QList<SignallingFrameData> frames;
        for (qsizetype at = 0; at < stream.size(); at += chunk) {
            reader.append(stream.mid(at, chunk));
            frames += readAll(reader);
        }
        ASSERT_EQ(frames.size(), 3) << "chunk " << chunk;
        EXPECT_EQ(frames[0].type, 2001);
        EXPECT_EQ(frames[0].payload, QByteArray(300, 'x'));
        EXPECT_EQ(frames[1].module, 1);
        EXPECT_TRUE(frames[1].payload.isEmpty()); // length 0 is a whole frame
        EXPECT_EQ(frames[2].module, 5);
        EXPECT_EQ(frames[2].payload, "w");
        EXPECT_EQ(reader.buffered(), 0);
    }
}

TEST(SignallingFrame, ErrorHeaderFromServerIsFollowedByTheNextHeader)
{
    // As the client reads it: a non-zero error word means no payload, even
    // when the length field says otherwise.
    QByteArray errorHeader = SignallingFrame::errorFromServer(1, 1, 9);
    // Byte 12 is the low byte of the length. A reader that believed this 4 would swallow the next
    // frame's magic.
    errorHeader[12] = 4;
    SignallingFrameReader reader(Direction::FromServer);
    reader.append(errorHeader + SignallingFrame::fromServer(1, 6, "ok"));
    const auto frames = readAll(reader);
    ASSERT_EQ(frames.size(), 2);
    EXPECT_EQ(frames[0].error, 9);
    EXPECT_TRUE(frames[0].payload.isEmpty());
    EXPECT_EQ(frames[1].type, 6);
    EXPECT_EQ(frames[1].payload, "ok");
}

TEST(SignallingFrame, ForeignOrOversizedStreamsPoisonTheReader)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    QByteArray oversized = SignallingFrame::toServer(2, 2001, {});
    // Bytes 8 to 11 hold the length, lowest byte first.
    oversized[8] = char(0x01);
    oversized[11] = char(0x10); // 0x10000001 bytes
    const Case cases[] = {
        {"wrong magic", QByteArray("GET / HTTP/1.1\r\n\r\n")},
        {"oversized length", oversized},
    };
    for (const Case &c : cases) {
        SignallingFrameReader reader(Direction::ToServer);
        reader.append(c.bytes);
        SignallingFrameData frame;
        EXPECT_EQ(reader.next(frame), Result::Bad) << c.name;
        // A well-formed frame after the bad bytes must not revive the reader.
        reader.append(SignallingFrame::toServer(1, 1, {}));
        EXPECT_EQ(reader.next(frame), Result::Bad) << c.name << ": stays bad";
        EXPECT_FALSE(reader.problem().isEmpty());
    }
}

// The frame codec and the reader's state machine over arbitrary chunks.
#include "signalling/ZelFrame.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QtEndian>

namespace {

// Frames and error words go into one list as text, so a single comparison checks their content and
// also their order relative to each other.
struct Collect : ZelFrameReader::Sink
{
    QStringList events;
    // The payload is only a view of bytes owned elsewhere. Turning it into a hex string makes a
    // copy, so the recorded event does not depend on those bytes after the call.
    void frameReceived(quint16 module, quint16 type, QByteArrayView payload) override
    {
        events << QStringLiteral("frame %1/%2 [%3]")
                      .arg(module)
                      .arg(type)
                      .arg(QString::fromLatin1(payload.toByteArray().toHex()));
    }
    void errorWordReceived(qint32 error) override
    {
        events << QStringLiteral("error %1").arg(error);
    }
};

// Builds a bare incoming header, so the tests can combine values that do not fit together, such as
// a length without the payload to go with it.
QByteArray header(quint32 magic, quint16 module, quint16 type, qint32 error, quint32 length)
{
    // The bytes start out uninitialised. The five writes below cover all 16 of them: 4 for the
    // magic, 2 each for module and type, 4 each for error and length.
    QByteArray h(16, Qt::Uninitialized);
    qToLittleEndian<quint32>(magic, h.data());
    qToLittleEndian<quint16>(module, h.data() + 4);
    qToLittleEndian<quint16>(type, h.data() + 6);
    qToLittleEndian<qint32>(error, h.data() + 8);
    qToLittleEndian<quint32>(length, h.data() + 12);
    return h;
}

} // namespace

TEST(ZelFrame, OutgoingHeaderIsTwelveLittleEndianBytes)
{
    // An outgoing header has no error field, which makes it 12 bytes where an incoming one has 16.
    // All numbers are written low byte first: type 10000 is 0x2710 and appears as 10 27.
    EXPECT_EQ(ZelFrame::encodeOutgoing(1, 4, {}).toHex(' '), "f9 39 b9 fe 01 00 04 00 00 00 00 00");
    EXPECT_EQ(ZelFrame::encodeOutgoing(5, 10000, QByteArray("\x0a\x01x", 3)).toHex(' '),
        "f9 39 b9 fe 05 00 10 27 03 00 00 00 0a 01 78");
    // The error sits between type and length, and -3 appears as fd ff ff ff. The payload is given
    // with its size because it contains a zero byte, at which a plain C string would end.
    EXPECT_EQ(ZelFrame::encodeIncoming(2, 101, QByteArray("\x08\x00", 2), -3).toHex(' '),
        "f9 39 b9 fe 02 00 65 00 fd ff ff ff 02 00 00 00 08 00");
}

TEST(ZelFrame, ReaderYieldsTheSameFramesWhateverTheChunking)
{
    // Longer than the largest repeated chunk of 1000 bytes, so in every chunking but the first
    // this payload is put together from several feeds.
    QByteArray big(3000, 'p');
    QByteArray stream;
    stream += ZelFrame::encodeIncoming(2, 2000, "abcde");
    stream += ZelFrame::encodeIncoming(1, 8, {}); // length 0: delivered at once
    // An error header: its length field is not honoured, the next 16 bytes
    // are the next header.
    stream += header(ZelFrame::kMagic, 1, 1, 42, 7);
    stream += ZelFrame::encodeIncoming(5, 10000, "xy");
    stream += ZelFrame::encodeIncoming(3, 6000, big);

    const QStringList expected = {
        "frame 2/2000 [6162636465]",
        "frame 1/8 []",
        "error 42",
        "frame 5/10000 [7879]",
        QStringLiteral("frame 3/6000 [%1]").arg(QString::fromLatin1(big.toHex())),
    };

    // The sizes are repeated in turn until the stream is used up. They cover everything at once,
    // single bytes, a header split after 15 bytes, and a header with one byte of what follows. In
    // the last row, 21 and 16 end exactly on the first two frames, and 18 takes the error header
    // plus two bytes of the next one.
    const QList<QList<int>> chunkings = {
        {int(stream.size())},
        {1},
        {15, 1, 16},
        {16},
        {17, 3},
        {1000},
        {21, 16, 18, 2, 16},
    };
    for (const QList<int> &sizes : chunkings) {
        ZelFrameReader reader;
        Collect sink;
        qsizetype pos = 0;
        int i = 0;
        while (pos < stream.size()) {
            const qsizetype n = qMin<qsizetype>(sizes[i % sizes.size()], stream.size() - pos);
            ASSERT_EQ(reader.feed(QByteArrayView(stream).sliced(pos, n), sink),
                ZelFrameReader::Result::Ok);
            pos += n;
            ++i;
        }
        EXPECT_EQ(sink.events, expected) << "chunk sizes " << sizes.first();
        // After the last whole frame the reader must be waiting for a new header with nothing left
        // over, whatever the chunk sizes were.
        EXPECT_EQ(reader.state(), ZelFrameReader::State::Header);
        EXPECT_EQ(reader.bufferedBytes(), 0);
    }
}

TEST(ZelFrame, ReaderStopsOnStreamsItCannotTrust)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        ZelFrameReader::Result result;
        // The header value that stopped the reader: the magic for BadMagic, the length for
        // PayloadTooLarge.
        quint32 badValue;
    };
    const Case cases[] = {
        {"wrong magic", header(0xdeadbeef, 2, 2000, 0, 0), ZelFrameReader::Result::BadMagic,
            0xdeadbeef},
        // Taken as signed this would be negative; as unsigned it is 2 GiB.
        {"negative length", header(ZelFrame::kMagic, 2, 2000, 0, 0x80000000u),
            ZelFrameReader::Result::PayloadTooLarge, 0x80000000u},
        {"past the cap", header(ZelFrame::kMagic, 2, 2000, 0, ZelFrame::kMaxPayloadSize + 1),
            ZelFrameReader::Result::PayloadTooLarge, ZelFrame::kMaxPayloadSize + 1},
    };
    for (const Case &c : cases) {
        ZelFrameReader reader;
        Collect sink;
        // A good frame first: it is delivered before the bad header stops the reader.
        QByteArray stream = ZelFrame::encodeIncoming(1, 6, "ok") + c.bytes
            + ZelFrame::encodeIncoming(1, 6, "late");
        // All three pieces arrive in one feed. "ok" must be delivered and "late" must not,
        // although it is a valid frame, because the reader does not look for a new start after a
        // bad header.
        EXPECT_EQ(reader.feed(stream, sink), c.result) << c.what;
        EXPECT_EQ(reader.lastBadValue(), c.badValue) << c.what;
        EXPECT_EQ(sink.events, QStringList {"frame 1/6 [6f6b]"}) << c.what;
        // Stopped: nothing more until reset.
        EXPECT_EQ(
            reader.feed(ZelFrame::encodeIncoming(1, 6, "x"), sink), ZelFrameReader::Result::Ok);
        EXPECT_EQ(sink.events.size(), 1) << c.what;
        // While stopped, feed returns Ok and drops the bytes, so the bad result is reported only
        // by the call that meets it. After reset the same frame is delivered and the count goes
        // from 1 to 2.
        reader.reset();
        EXPECT_EQ(
            reader.feed(ZelFrame::encodeIncoming(1, 6, "x"), sink), ZelFrameReader::Result::Ok);
        EXPECT_EQ(sink.events.size(), 2) << c.what;
    }

    // The cap itself is allowed: the reader waits for the payload.
    ZelFrameReader reader;
    Collect sink;
    // Only the header is fed, with a length equal to the cap. It must be accepted and leave the
    // reader in the Payload state; one byte more is the "past the cap" case above.
    EXPECT_EQ(reader.feed(header(ZelFrame::kMagic, 3, 6000, 0, ZelFrame::kMaxPayloadSize), sink),
        ZelFrameReader::Result::Ok);
    EXPECT_EQ(reader.state(), ZelFrameReader::State::Payload);
}

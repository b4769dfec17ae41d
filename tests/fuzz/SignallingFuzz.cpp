/*
 * Runs one input through the frame reader and through a plain second parser, and aborts when they
 * differ. The input is cut into reads of varying size for the reader, while the parser sees the
 * stream whole, so a mistake in joining reads shows up as a mismatch. Both sides are reduced to
 * the same event records, then compared by frames, by how the stream ends and by what is left
 * unfinished. Only after that do the frames go through the router, whose delegates live as long as
 * the process.
 */
#include "SignallingFuzz.h"

#include "signalling/ZelFrame.h"
#include "signalling/ZelRoomSocketDelegate.h"
#include "signalling/ZelSocketMsgDispatch.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QtEndian>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// One frame in the form both parsers are reduced to. An error has a code other than 0 and no
// payload.
struct Event
{
    bool error = false;
    quint16 module = 0;
    quint16 type = 0;
    qint32 code = 0;
    QByteArray payload;
    bool operator==(const Event &) const = default;
};

enum class Outcome { Ok, BadMagic, TooLarge };

struct Parsed
{
    std::vector<Event> events;
    Outcome outcome = Outcome::Ok;
    qsizetype leftOver = 0; // bytes of an unfinished frame
};

// The frame format read the simplest way, from the whole stream at once.
Parsed referenceParse(const QByteArray &stream)
{
    Parsed out;
    qsizetype pos = 0;
    const char *p = stream.constData();
    // Each pass needs a complete header; fewer bytes stay behind as the unfinished rest.
    while (stream.size() - pos >= ZelFrame::kIncomingHeaderSize) {
        if (qFromLittleEndian<quint32>(p + pos) != ZelFrame::kMagic) {
            out.outcome = Outcome::BadMagic;
            return out;
        }
        Event e;
        // Fields are little-endian: magic at 0, module at 4, type at 6, code at 8 and length at
        // 12.
        e.module = qFromLittleEndian<quint16>(p + pos + 4);
        e.type = qFromLittleEndian<quint16>(p + pos + 6);
        e.code = qFromLittleEndian<qint32>(p + pos + 8);
        const quint32 length = qFromLittleEndian<quint32>(p + pos + 12);
        // The code is tested before the length, so an error header with a huge length isn't
        // TooLarge, and the next frame starts right behind it.
        if (e.code != 0) {
            // An error header carries no payload.
            e.error = true;
            out.events.push_back(e);
            pos += ZelFrame::kIncomingHeaderSize;
            continue;
        }
        // Tested before waiting for the payload, so an oversized frame is refused from its header
        // alone.
        if (length > ZelFrame::kMaxPayloadSize) {
            out.outcome = Outcome::TooLarge;
            return out;
        }
        // pos still points at this frame's header here, so leftOver counts the header as well.
        if (stream.size() - pos - ZelFrame::kIncomingHeaderSize < qsizetype(length))
            break;
        e.payload = stream.mid(pos + ZelFrame::kIncomingHeaderSize, qsizetype(length));
        out.events.push_back(e);
        pos += ZelFrame::kIncomingHeaderSize + qsizetype(length);
    }
    out.leftOver = stream.size() - pos;
    return out;
}

class Collect final : public ZelFrameReader::Sink
{
public:
    void frameReceived(quint16 module, quint16 type, QByteArrayView payload) override
    {
        // The view is only borrowed for the call, so the bytes are copied.
        events.push_back({false, module, type, 0, payload.toByteArray()});
    }
    void errorWordReceived(qint32 error) override
    {
        Event e;
        e.error = true;
        e.code = error;
        events.push_back(e);
    }
    std::vector<Event> events;
};

// Receives every delivery and does nothing with it.
class Quiet final : public ZelRoomSocketDelegate
{
};

[[noreturn]] void fail(const char *what)
{
    fprintf(stderr, "signalling fuzz: %s\n", what);
    abort();
}

// QCoreApplication keeps references to argc and argv, so both must be static. An application that
// already exists is used instead of creating a second one.
QCoreApplication &application()
{
    static int argc = 1;
    static char name[] = "signalling-fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app
        = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    return app ? *app : *QCoreApplication::instance();
}

} // namespace

int fuzzSignallingInput(const uint8_t *data, size_t size)
{
    application();
    static Quiet room;
    static Quiet board;
    static Quiet document;
    // The router is shared by all calls in the process, so the delegates are static and are
    // registered on the first call only.
    static const bool registered = [] {
        auto &router = ZelSocketMsgDispatch::getInstance();
        router.setRoomDelegate(&room);
        router.setMainCanvasDelegate(&board);
        router.setCanvasDelegate(QStringLiteral("doc"), &document);
        return true;
    }();
    (void)registered;

    if (size < 2)
        return 0;
    // The cuts depend only on these two bytes, so a failing input fails the same way when
    // replayed.
    quint32 seed = quint32(data[0]) << 8 | data[1];
    const QByteArray stream(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));

    // Read as the socket would, in reads of varying size.
    ZelFrameReader reader;
    Collect sink;
    Outcome outcome = Outcome::Ok;
    for (qsizetype pos = 0; pos < stream.size();) {
        seed = seed * 1103515245u + 12345u;
        // Gives 1 to 64 bytes, limited to what remains; at least 1, so the loop ends. The upper
        // bits are used because the low bits of such a generator repeat quickly.
        const qsizetype chunk = std::min<qsizetype>(stream.size() - pos, 1 + (seed >> 16) % 64);
        const auto result = reader.feed(QByteArrayView(stream).sliced(pos, chunk), sink);
        // Keeps the first failure but goes on feeding, so frames reported after it would make the
        // counts differ.
        if (result != ZelFrameReader::Result::Ok && outcome == Outcome::Ok)
            outcome = result == ZelFrameReader::Result::BadMagic ? Outcome::BadMagic
                                                                 : Outcome::TooLarge;
        pos += chunk;
    }

    const Parsed expected = referenceParse(stream);
    // Must come before the loop, which uses one index for both lists.
    if (sink.events.size() != expected.events.size())
        fail("the reader and the reference found a different number of frames");
    for (size_t i = 0; i < expected.events.size(); ++i) {
        const Event &a = sink.events[i];
        const Event &b = expected.events[i];
        // The reader reports only the code of an error header.
        if (a.error != b.error || a.code != b.code
            || (!a.error && (a.module != b.module || a.type != b.type || a.payload != b.payload)))
            fail("the reader and the reference disagree on a frame");
    }
    if (outcome != expected.outcome)
        fail("the reader and the reference disagree on how the stream ends");
    // After a bad stream the reference returns without setting leftOver, so there is nothing to
    // compare.
    if (outcome == Outcome::Ok) {
        // An unfinished frame whose header is complete waits for its payload
        // with the header already read.
        const bool headerRead = expected.leftOver >= ZelFrame::kIncomingHeaderSize;
        const qsizetype waiting
            = headerRead ? expected.leftOver - ZelFrame::kIncomingHeaderSize : expected.leftOver;
        // With a header of 16 bytes, 20 left over mean the Payload state with 4 bytes waiting, and
        // 10 mean the Header state with 10.
        const auto state
            = headerRead ? ZelFrameReader::State::Payload : ZelFrameReader::State::Header;
        if (reader.state() != state || reader.bufferedBytes() != waiting)
            fail("the reader keeps a different unfinished frame than the reference");
    }

    // Every frame through the router: decoding, routing, delivery.
    auto &router = ZelSocketMsgDispatch::getInstance();
    {
        // The inner block ends the batch before the events below are processed.
        ZelSocketMsgDispatch::Batch batch;
        for (const Event &e : expected.events) {
            if (e.error)
                router.socketErrorMsg(e.code);
            else
                router.configModuleNum(e.module, e.type, e.payload);
        }
    }
    // Runs what routing has queued within this call, so a crash there belongs to this input and
    // not to the next.
    QCoreApplication::processEvents();
    return 0;
}

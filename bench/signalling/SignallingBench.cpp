// Frames per second from the byte stream to the delegates: frame reader,
// decoder and router (deliveries included), beside the plain protobuf parse
// of the same payloads. A realistic classroom mix: mostly pen draws, some
// pen downs and dones, and window controls with their document content.
// Framing and routing cost = FullPath - ParseOnArena (the router decodes onto
// arenas); it should stay below the plain parse, ParseOnly.
#include "signalling/ZelFrame.h"
#include "signalling/ZelRoomSocketDelegate.h"
#include "signalling/ZelSocketMsgDispatch.h"

#include "QtBenchmarkMain.h"
#include <QCoreApplication>
#include <google/protobuf/arena.h>

#include <vector>

using namespace ProtoMsg;

namespace {

// One message before framing. The parse benches read type and payload directly, while stream()
// turns all three members into wire bytes for the framing benches.
struct Frame
{
    quint16 module;
    quint16 type;
    std::string payload;
};

// Builds the mix from i % 20: slot 0 is a pen down, 19 a pen done, 10 and 15 window controls, and
// the other 16 slots are draws. For 4000 frames that gives 200 downs, 200 dones, 400 controls and
// 3200 draws. Nothing is random, so each bench works on identical payloads and their times can be
// compared.
std::vector<Frame> makeMix(int count)
{
    std::vector<Frame> frames;
    frames.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const int slot = i % 20;
        if (slot == 0) {
            CanvasPenDown down;
            down.set_cid("5000");
            down.set_lid("1702540000123-7");
            down.set_x(41.25f);
            down.set_y(18.5f);
            down.set_weight(3);
            down.set_color(0xffe23b3bu);
            down.set_z(1702540000);
            // Partial serialization skips the check for required fields, so a field left unset
            // here cannot fail it. The parse benches use the partial parse for the same reason.
            frames.push_back({2, PEN_DOWN, down.SerializePartialAsString()});
        } else if (slot == 19) {
            CanvasPenDone done;
            done.set_cid("5000");
            done.set_lid("1702540000123-7");
            done.set_x(47.0f);
            done.set_y(22.75f);
            frames.push_back({2, PEN_DONE, done.SerializePartialAsString()});
        } else if (slot == 10 || slot == 15) {
            WindowControl wc;
            wc.set_wid("2@doc-8812731");
            wc.set_x(12.5f);
            wc.set_y(8.25f);
            wc.set_w(45.0f);
            wc.set_h(30.0f);
            // The nested message makes the parser build a second object and several strings, so a
            // control costs differently from a draw, which is mostly floats.
            auto *doc = wc.mutable_document();
            doc->set_cid("2@doc-8812731");
            doc->set_controltype(DCT_CHANGED);
            doc->set_uri("https://files.example/lesson/8812731/handout.pdf");
            doc->set_title("第三单元 练习");
            doc->set_current(2);
            doc->set_total(12);
            frames.push_back({5, WINDOW_CONTROL, wc.SerializePartialAsString()});
        } else {
            CanvasPenDraw draw;
            draw.set_cid("5000");
            draw.set_lid("1702540000123-7");
            // Ten points stored as alternating x and y, so 20 floats. The last point, p = 9, is x
            // = 41.25 + 4.5 = 45.75 and y = 18.5 + 3.375 = 21.875.
            for (int p = 0; p < 10; ++p) {
                draw.add_coordinate(41.25f + 0.5f * float(p));
                draw.add_coordinate(18.5f + 0.375f * float(p));
            }
            draw.set_debug_index(quint32(i));
            frames.push_back({2, PEN_DRAW, draw.SerializePartialAsString()});
        }
    }
    return frames;
}

// Joins the encoded frames back to back in list order, adding no separator, so the reader has to
// find each boundary itself. The payload view carries an explicit length because serialized
// protobuf may contain zero bytes.
QByteArray stream(const std::vector<Frame> &frames)
{
    QByteArray out;
    for (const Frame &f : frames)
        out += ZelFrame::encodeIncoming(
            f.module, f.type, QByteArrayView(f.payload.data(), qsizetype(f.payload.size())));
    return out;
}

// Counts the four message types that makeMix() produces; a null message adds nothing. BM_FullPath
// uses one instance as room and one as main canvas and checks only their sum, so it does not
// depend on which of them the router picks for a type. A new type in the mix needs its own
// override here, or the sum falls short.
class CountingDelegate : public ZelRoomSocketDelegate
{
public:
    qint64 count = 0;
    void receivePenDownMsg(ZelRoomSocket &, const CanvasPenDown *m) override
    {
        count += m != nullptr;
    }
    void receivePenDrawMsg(ZelRoomSocket &, const CanvasPenDraw *m) override
    {
        count += m != nullptr;
    }
    void receivePenDoneMsg(ZelRoomSocket &, const CanvasPenDone *m) override
    {
        count += m != nullptr;
    }
    void receiveWindowControl(ZelRoomSocket &, const WindowControl *m) override
    {
        count += m != nullptr;
    }
};

// Joins the reader to the router: each frame goes on within the callback, as the same view,
// without a copy made here.
class RouterSink final : public ZelFrameReader::Sink
{
public:
    void frameReceived(quint16 module, quint16 type, QByteArrayView payload) override
    {
        ZelSocketMsgDispatch::getInstance().configModuleNum(module, type, payload);
    }
    void errorWordReceived(qint32) override { }
};

// Ignores the payload, so BM_FramingOnly times the reader with next to no work added by the
// receiver.
class CountingSink final : public ZelFrameReader::Sink
{
public:
    qint64 frames = 0;
    void frameReceived(quint16, quint16, QByteArrayView) override { ++frames; }
    void errorWordReceived(qint32) override { }
};

// A multiple of 20, so the mix consists of whole cycles and keeps its exact proportions.
constexpr int kFrames = 4000;
constexpr qsizetype kChunk = 16 * 1024; // what one socket read typically brings

} // namespace

// The protobuf parse alone: a fresh message per payload, as the router does.
static void BM_ParseOnly(benchmark::State &state)
{
    const auto frames = makeMix(kFrames);
    for (auto _ : state) {
        for (const Frame &f : frames) {
            bool ok = false;
            // Each message lives only inside its branch, so its construction and its destruction,
            // with the strings and arrays it owns, are part of the measured time.
            if (f.type == PEN_DRAW) {
                CanvasPenDraw m;
                ok = m.ParsePartialFromString(f.payload);
            } else if (f.type == PEN_DOWN) {
                CanvasPenDown m;
                ok = m.ParsePartialFromString(f.payload);
            } else if (f.type == PEN_DONE) {
                CanvasPenDone m;
                // The last branch takes whatever is not a pen message as a WindowControl. A
                // further type in makeMix() needs a branch here and in BM_ParseOnArena.
                ok = m.ParsePartialFromString(f.payload);
            } else {
                WindowControl m;
                ok = m.ParsePartialFromString(f.payload);
            }
            benchmark::DoNotOptimize(ok);
        }
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_ParseOnly);

// The same parse onto arenas of 512 messages, as the router decodes; the
// difference FullPath - ParseOnArena is what framing, routing and the
// deliveries cost.
static void BM_ParseOnArena(benchmark::State &state)
{
    const auto frames = makeMix(kFrames);
    for (auto _ : state) {
        // Created inside the timed loop, so allocating and freeing the arenas counts towards the
        // result.
        auto arena = std::make_unique<google::protobuf::Arena>();
        int used = 0;
        for (const Frame &f : frames) {
            // The 513th message finds used at 513, gets a new arena and counts as its first. 4000
            // frames thus take eight arenas, the last holding 416 messages. Replacing the arena
            // frees all messages on the old one, so no message pointer may be kept beyond its own
            // turn; only ok is.
            if (++used > 512) {
                arena = std::make_unique<google::protobuf::Arena>();
                used = 1;
            }
            bool ok = false;
            if (f.type == PEN_DRAW)
                ok = google::protobuf::Arena::CreateMessage<CanvasPenDraw>(arena.get())
                         ->ParsePartialFromString(f.payload);
            else if (f.type == PEN_DOWN)
                ok = google::protobuf::Arena::CreateMessage<CanvasPenDown>(arena.get())
                         ->ParsePartialFromString(f.payload);
            else if (f.type == PEN_DONE)
                ok = google::protobuf::Arena::CreateMessage<CanvasPenDone>(arena.get())
                         ->ParsePartialFromString(f.payload);
            else
                ok = google::protobuf::Arena::CreateMessage<WindowControl>(arena.get())
                         ->ParsePartialFromString(f.payload);
            benchmark::DoNotOptimize(ok);
        }
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_ParseOnArena);

// The frame reader alone, over socket-sized chunks.
static void BM_FramingOnly(benchmark::State &state)
{
    const QByteArray bytes = stream(makeMix(kFrames));
    for (auto _ : state) {
        // A new reader for each pass, so no state from the previous pass reaches this one.
        ZelFrameReader reader;
        CountingSink sink;
        // Chunks are cut without regard to frame boundaries, so the reader must carry a split
        // frame over to the next feed. qMin shortens the last chunk: 40000 bytes would go in as
        // 16384, 16384 and 7232.
        for (qsizetype pos = 0; pos < bytes.size(); pos += kChunk)
            reader.feed(QByteArrayView(bytes).sliced(pos, qMin(kChunk, bytes.size() - pos)), sink);
        benchmark::DoNotOptimize(sink.frames);
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_FramingOnly);

// Reader, decoder, router and the deliveries on the main thread's queue.
static void BM_FullPath(benchmark::State &state)
{
    const QByteArray bytes = stream(makeMix(kFrames));
    auto &router = ZelSocketMsgDispatch::getInstance();
    CountingDelegate room;
    CountingDelegate board;
    // The router is one instance for the whole process, so it is reset before this bench sets its
    // own delegates.
    router.reset();
    router.setRoomDelegate(&room);
    router.setMainCanvasDelegate(&board);
    for (auto _ : state) {
        ZelFrameReader reader;
        RouterSink sink;
        for (qsizetype pos = 0; pos < bytes.size(); pos += kChunk) {
            {
                // The inner block destroys the batch before processEvents() runs; without it the
                // batch would still be open while the queue is drained.
                ZelSocketMsgDispatch::Batch batch; // as the socket does per read
                reader.feed(
                    QByteArrayView(bytes).sliced(pos, qMin(kChunk, bytes.size() - pos)), sink);
            }
            QCoreApplication::processEvents(); // the main thread drains its queue
        }
        // Called after the last chunk so that what is still pending is delivered within this pass
        // and enters the count below.
        router.deliverPending();
    }
    // Each frame must have been counted exactly once over both delegates: after 10 passes the sum
    // has to be 40000. A frame delivered twice fails the check just as a lost one does.
    if (room.count + board.count != state.iterations() * kFrames)
        state.SkipWithError("frames lost on the way");
    // The router was given pointers to two locals, so this reset has to stay before the function
    // returns.
    router.reset();
    state.SetItemsProcessed(state.iterations() * kFrames);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_FullPath);

int main(int argc, char **argv)
{
    return runQtBenchmarks<QCoreApplication>(argc, argv);
}

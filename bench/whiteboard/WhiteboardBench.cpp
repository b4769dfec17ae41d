// The board's costs (offscreen): joining a room whose history holds 100,000
// strokes (with and without 500 pictures) or 500, from the frames' arrival to
// the replayed board painted, with the longest turn of the main thread, for
// the board's replay and the rule it followed before; a page of 10,000
// strokes shown again, the same way; repainting
// the viewport of a board with 10,000 strokes; one remote point applied and
// repainted on a board of 100 and of 10,000 strokes; a click selection and a
// rubber band over the same 100 strokes on a board of 100 and of 10,000;
// saving the drawing of a board drawn down to its foot, also with the board
// of a long join in the process.
#include "MainThreadTurns.h"
#include "QtBenchmarkMain.h"
#include "app/notices/DJTipHUD.h"
#include "signalling/SignallingModules.h"
#include "signalling/ZelRoomSocket.h"
#include "signalling/ZelSocketMsgDispatch.h"
#include "whiteboard/BoardHistoryReplay.h"
#include "whiteboard/DrawingVC.h"
#include "whiteboard/model/BoardHistory.h"
#include "whiteboard/model/LocalNotesDB.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <optional>
#include <thread>

using namespace ProtoMsg;

namespace {
constexpr int kViewportWidth = 1120;
constexpr int kViewportHeight = 700;
// A board 1,400 points wide is 70,000 points tall.
constexpr int kSaveBoardWidth = 1400;

// A stroke of n points in a small area somewhere on the board.
void fillStroke(
    google::protobuf::RepeatedField<float> &coords, QRandomGenerator &rng, int n, float maxY)
{
    float x = float(rng.bounded(90.0)) + 5;
    float y = float(rng.bounded(double(maxY - 10))) + 5;
    for (int i = 0; i < n; ++i) {
        x += float(rng.bounded(1.0)) - 0.3f;
        y += float(rng.bounded(1.0)) - 0.5f;
        coords.Add(x);
        coords.Add(y);
    }
}

class NullSink : public CanvasMessageSink
{
public:
    void sendPenDownMsg(const CanvasPenDown &) override { }
    void sendPenDrawMsg(const CanvasPenDraw &) override { }
    void sendPenDoneMsg(const CanvasPenDone &) override { }
    void sendRectMsg(const CanvasRect &, qint32) override { }
    void sendEllipseMsg(const CanvasEllipse &, qint32) override { }
    void sendTextAddContentMsg(const CanvasTextAdded &) override { }
    void sendTextEditingMsg(const CanvasTextChanged &) override { }
    void sendTextContentMsg(const CanvasTextDone &) override { }
    void sendTextContentDeleteMsg(const CanvasTextDeleted &) override { }
    void sendImageAddMsg(const CanvasImage &) override { }
    void sendImageResizeMsg(const CanvasImage &) override { }
    void sendCanvasScrollMsg(const CanvasScroll &) override { }
    void sendAmountMovedMsg(const CanvasMsgAmountMoved &) override { }
    void sendAmountDeletedMsg(const CanvasMsgAmountDeleted &) override { }
    void sendAmountCopyMsg(const CanvasMsgAmountCopyed &) override { }
    void sendMouseTrackMsg(const CanvasMouseTrack &) override { }
};

NullSink g_sink;

std::unique_ptr<DrawingVC> mainBoard()
{
    auto vc = std::make_unique<DrawingVC>(nullptr, &g_sink);
    vc->resize(kViewportWidth, kViewportHeight);
    vc->setupCanvas();
    return vc;
}

// Where the viewport is painted: the window's own buffer, made before.
QImage &viewportTarget()
{
    static QImage target = [] {
        QImage image(kViewportWidth, kViewportHeight, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        return image;
    }();
    return target;
}

// A classroom has painted its window before its board fills: the window's
// buffer and the painting machinery's setup, once per process on the main
// thread, are not the board's paint.
void warmUpPainting()
{
    QImage tile(64, 64, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    QPainter p(&viewportTarget());
    p.setRenderHint(QPainter::Antialiasing);
    p.drawImage(QRectF(0, 0, 32, 32), tile, QRectF(0, 0, 32, 32));
    p.drawLine(QPointF(1, 1), QPointF(30, 20));
}

void paintViewport(DrawingView &view, int top)
{
    QPainter p(&viewportTarget());
    p.translate(0, -top);
    view.paintCanvas(p, QRect(0, top, view.width(), kViewportHeight));
}

// Stroke i of a bench board, without its points.
std::shared_ptr<CanvasPen> benchPen(int i)
{
    auto p = std::make_shared<CanvasPen>();
    p->set_cid("5000");
    p->set_lid("s" + std::to_string(i));
    p->set_weight(0.2f);
    p->set_color(0xff2050a0u);
    return p;
}

// Strokes spread over the whole board.
std::vector<std::shared_ptr<CanvasPen>> benchStrokes(int n, int points)
{
    QRandomGenerator rng(7);
    std::vector<std::shared_ptr<CanvasPen>> pens;
    for (int i = 0; i < n; ++i) {
        auto p = benchPen(i);
        fillStroke(*p->mutable_coordinates(), rng, points, 5000);
        pens.push_back(p);
    }
    return pens;
}

// The same, drawn at once.
void addStrokes(DrawingVC &vc, int n, int points)
{
    vc.drawPenNotes(benchStrokes(n, points));
}

// What a bench of the main thread's turns reports: the longest turn and the
// turns up to the work done (the drawn board, the written picture), and for
// a replay the paint of the viewport after it.
struct ReplayFigures
{
    double longest = 0;
    double turns = 0;
    std::optional<double> paint;

    // The work is done: ends the iteration's time.
    void count(benchmark::State &state, TurnProbe &probe, const QElapsedTimer &timer)
    {
        probe.mark();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        longest = std::max(longest, probe.longestMs());
        turns += probe.turns();
    }
    // The board is drawn: paints the viewport and ends the iteration's time.
    void paintAndCount(
        benchmark::State &state, DrawingView &view, TurnProbe &probe, const QElapsedTimer &timer)
    {
        probe.mark();
        const qint64 drawn = timer.nsecsElapsed();
        longest = std::max(longest, probe.longestMs());
        turns += probe.turns();
        paintViewport(view, 0);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        paint = std::max(paint.value_or(0), double(timer.nsecsElapsed() - drawn) / 1e6);
    }
    void report(benchmark::State &state, const char *label) const
    {
        state.counters["longestTurnMs"] = longest;
        state.counters["turns"] = turns / double(state.iterations());
        if (paint)
            state.counters["paintMs"] = *paint;
        state.SetLabel(label);
    }
    void report(benchmark::State &state, bool timeBoxed) const
    {
        report(state, timeBoxed ? "time-boxed turns" : "the rule before: fifths");
    }
};

// The rule the board followed before: the whole list filed at once, then
// drawn in batches of the count or a fifth of the list, whichever is larger,
// each 0.1 s after the previous began (at once when it took longer).
template<typename M, typename Draw>
void fifthsReplay(int count, std::vector<std::shared_ptr<M>> list, Draw draw)
{
    auto held = std::make_shared<std::vector<std::shared_ptr<M>>>(std::move(list));
    const qsizetype n = qsizetype(held->size());
    const qsizetype batch = std::max<qsizetype>(count, (n + 4) / 5);
    auto step = std::make_shared<std::function<void(qsizetype)>>();
    *step = [held, n, batch, draw, weak = std::weak_ptr(step)](qsizetype from) {
        QElapsedTimer spent;
        spent.start();
        const qsizetype to = std::min(n, from + batch);
        draw(std::vector<std::shared_ptr<M>>(held->begin() + from, held->begin() + to));
        if (to < n)
            if (auto next = weak.lock())
                QTimer::singleShot(
                    int(std::max<qint64>(0, 100 - spent.elapsed())), [next, to] { (*next)(to); });
    };
    (*step)(0);
    // Kept until the last batch has run.
    QTimer::singleShot(60000, [step] {});
}

// The classroom's side of the room history: the board's own replay, or the
// rule before.
class HistoryRoom : public ZelRoomSocketDelegate
{
public:
    HistoryRoom(DrawingVC &vc, bool timeBoxed)
        : m_vc(vc)
        , m_replay(&vc)
        , m_timeBoxed(timeBoxed)
    {
    }
    void trailHistoryList(ZelRoomSocket &, const TrailHistoryList *msg) override
    {
        if (m_timeBoxed)
            return m_replay.trailHistoryList(msg);
        m_vc.drawView()->clearAllLayers();
        BoardHistory::storeTrails(*msg);
        fifthsReplay(m_vc.maxCount, LocalNotesDB::shared().notes<CanvasPen>("5000", "5000"),
            [vc = &m_vc](const auto &l) { vc->drawPenNotes(l); });
    }
    void imageHistoryList(ZelRoomSocket &, const ImageHistoryList *msg) override
    {
        if (m_timeBoxed)
            return m_replay.imageHistoryList(msg);
        BoardHistory::storeImages(*msg);
        fifthsReplay(10, LocalNotesDB::shared().notes<CanvasImage>("5000", "5000"),
            [vc = &m_vc](const auto &l) { vc->drawImageNotes(l); });
    }

private:
    DrawingVC &m_vc;
    BoardHistoryReplay m_replay;
    bool m_timeBoxed;
};

std::string trailHistoryBytes(int strokes)
{
    QRandomGenerator rng(1);
    TrailHistoryList list;
    for (int i = 0; i < strokes; ++i) {
        TrailHistory *h = list.add_trailhistorys();
        h->set_cid("5000");
        h->set_lid("1734182400." + std::to_string(i));
        h->set_weight(0.3f);
        h->set_color(0xffff1900u);
        h->set_z(173418240000000 + i);
        fillStroke(*h->mutable_coordinates(), rng, 24, 5000);
    }
    return list.SerializeAsString();
}

// Pictures at a local address that refuses at once: each builds its view and
// asks for its file, as on a real board.
std::string imageHistoryBytes(int pictures)
{
    ImageHistoryList list;
    for (int i = 0; i < pictures; ++i) {
        CanvasImage *c = list.add_images();
        c->set_cid("5000");
        c->set_lid("1734182401." + std::to_string(i));
        c->set_url("http://127.0.0.1:9/p" + std::to_string(i) + ".png");
        c->set_x(float(i % 10) * 9);
        c->set_y(float(i / 10) * 9);
        c->set_w(8);
        c->set_h(6);
        c->set_z(173418240100000 + i);
    }
    return list.SerializeAsString();
}

// The main board after joining a room whose history holds the strokes, the
// board's replay done and what shows painted.
std::unique_ptr<DrawingVC> boardJoinedWithHistory(int strokes)
{
    const std::string trails = trailHistoryBytes(strokes);
    ZelSocketMsgDispatch &dispatch = ZelSocketMsgDispatch::getInstance();
    LocalNotesDB::shared().clearAll();
    auto vc = mainBoard();
    HistoryRoom room(*vc, true);
    dispatch.setRoomDelegate(&room);
    DrawingView &view = *vc->drawView();
    std::thread socket([&] {
        ZelSocketMsgDispatch::Batch batch;
        dispatch.configModuleNum(SignallingModules::kHistory, TRAIL_HISTORY,
            QByteArrayView(trails.data(), qsizetype(trails.size())));
    });
    while (view.drawLayerArr.size() < strokes || view.isPreparingTiles())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    paintViewport(view, 0);
    socket.join();
    dispatch.reset();
    return vc;
}

// Joining a room whose history holds strokes (and pictures): the frames are
// routed on a thread of their own, as the room socket's, and handed to the
// main thread; timed from their arrival to the replayed board painted.
// range(0): 1 the board's replay, 0 the rule before; range(1): strokes;
// range(2): pictures.
void BM_JoinWithHistory(benchmark::State &state)
{
    const bool timeBoxed = state.range(0) != 0;
    const int strokes = int(state.range(1));
    const int pictures = int(state.range(2));
    const std::string trails = trailHistoryBytes(strokes);
    const std::string images = imageHistoryBytes(pictures);
    state.counters["historyMB"] = double(trails.size() + images.size()) / (1024 * 1024);
    ZelSocketMsgDispatch &dispatch = ZelSocketMsgDispatch::getInstance();
    warmUpPainting();
    ReplayFigures figures;
    for (auto _ : state) {
        LocalNotesDB::shared().clearAll();
        auto vc = mainBoard();
        HistoryRoom room(*vc, timeBoxed);
        dispatch.setRoomDelegate(&room);
        DrawingView &view = *vc->drawView();
        QElapsedTimer timer;
        timer.start();
        TurnProbe probe;
        std::thread socket([&] {
            ZelSocketMsgDispatch::Batch batch;
            dispatch.configModuleNum(SignallingModules::kHistory, TRAIL_HISTORY,
                QByteArrayView(trails.data(), qsizetype(trails.size())));
            if (pictures > 0)
                dispatch.configModuleNum(SignallingModules::kHistory, TRAIL_CANVAS_IMAGE_HISTORY,
                    QByteArrayView(images.data(), qsizetype(images.size())));
        });
        // The board is whole: every object drawn and what shows painted.
        while (view.drawLayerArr.size() < strokes || view.localImgArr.size() < pictures
            || view.isPreparingTiles())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        figures.paintAndCount(state, view, probe, timer);
        socket.join();
        dispatch.reset();
    }
    figures.report(state, timeBoxed);
    LocalNotesDB::shared().clearAll();
}
BENCHMARK(BM_JoinWithHistory)
    ->ArgNames({"timeBoxed", "strokes", "pictures"})
    ->Args({0, 100000, 0})
    ->Args({1, 100000, 0})
    ->Args({0, 100000, 500})
    ->Args({1, 100000, 500})
    ->Args({0, 500, 0})
    ->Args({1, 500, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A document page of 10,000 strokes shown again: the canvas is cleared and
// its notes replayed from the store. range(0): 1 the board's replay, 0 the
// rule before.
void BM_PageOf10kStrokesShownAgain(benchmark::State &state)
{
    const bool timeBoxed = state.range(0) != 0;
    LocalNotesDB::shared().clearAll();
    auto vc = mainBoard();
    DrawingView &view = *vc->drawView();
    for (const auto &pen : benchStrokes(10000, 24))
        LocalNotesDB::shared().addPenNote(pen, "5000", "5000");
    warmUpPainting();
    ReplayFigures figures;
    for (auto _ : state) {
        view.clearAllLayers();
        QElapsedTimer timer;
        timer.start();
        TurnProbe probe;
        if (timeBoxed)
            vc->paintAllNotes("5000");
        else
            fifthsReplay(vc->maxCount, LocalNotesDB::shared().notes<CanvasPen>("5000", "5000"),
                [v = vc.get()](const auto &l) { v->drawPenNotes(l); });
        while (view.drawLayerArr.size() < 10000 || view.isPreparingTiles())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        figures.paintAndCount(state, view, probe, timer);
    }
    figures.report(state, timeBoxed);
    LocalNotesDB::shared().clearAll();
}
BENCHMARK(BM_PageOf10kStrokesShownAgain)
    ->ArgName("timeBoxed")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_ViewportRepaint10kStrokes(benchmark::State &state)
{
    const bool cold = state.range(0) != 0;
    auto vc = mainBoard();
    DrawingView &view = *vc->drawView();
    addStrokes(*vc, 10000, 24);
    int top = 0;
    for (auto _ : state) {
        if (cold) {
            // Another width: every tile is painted again.
            state.PauseTiming();
            view.resize(view.width() == kViewportWidth ? kViewportWidth - 1 : kViewportWidth,
                view.height());
            state.ResumeTiming();
        }
        paintViewport(view, top);
    }
    state.SetLabel(cold ? "every tile painted" : "tiles cached");
    LocalNotesDB::shared().clearAll();
}
BENCHMARK(BM_ViewportRepaint10kStrokes)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_OneRemotePointAppliedAndRepainted(benchmark::State &state)
{
    auto vc = mainBoard();
    DrawingView &view = *vc->drawView();
    addStrokes(*vc, int(state.range(0)), 24);
    paintViewport(view, 0);
    ZelRoomSocket &socket = ZelRoomSocket::sharedSocket();
    QImage target(kViewportWidth, kViewportHeight, QImage::Format_ARGB32_Premultiplied);
    int stroke = 0;
    int points = 0;
    float x = 20, y = 20;
    auto begin = [&] {
        CanvasPenDown down;
        down.set_cid("5000");
        down.set_lid("live" + std::to_string(++stroke));
        down.set_x(x = 20);
        down.set_y(y = 20);
        down.set_weight(0.3f);
        vc->receivePenDownMsg(socket, &down);
        points = 0;
    };
    begin();
    for (auto _ : state) {
        if (points == 200) {
            state.PauseTiming();
            begin();
            state.ResumeTiming();
        }
        CanvasPenDraw draw;
        draw.set_cid("5000");
        draw.set_lid("live" + std::to_string(stroke));
        x += 0.2f;
        y += 0.05f;
        draw.add_coordinate(x);
        draw.add_coordinate(y);
        vc->receivePenDrawMsg(socket, &draw);
        ++points;
        // The segment's area, as the canvas marks it dirty.
        const double s = view.scale();
        const QRect dirty
            = QRectF(QPointF((x - 0.2) * s - 4, (y - 0.05) * s - 4), QPointF(x * s + 4, y * s + 4))
                  .toAlignedRect();
        QPainter p(&target);
        view.paintCanvas(p, dirty);
    }
    LocalNotesDB::shared().clearAll();
}
BENCHMARK(BM_OneRemotePointAppliedAndRepainted)
    ->Arg(100)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);

// The first 100 strokes in the top page, the rest further down: a click
// and a band at the top meet the same strokes on either board.
void addStrokesUnderTheTopPage(DrawingVC &vc, int n)
{
    QRandomGenerator rng(11);
    std::vector<std::shared_ptr<CanvasPen>> pens;
    for (int i = 0; i < n; ++i) {
        auto p = benchPen(i);
        fillStroke(*p->mutable_coordinates(), rng, 24, i < 100 ? 60 : 4800);
        if (i >= 100) {
            auto &c = *p->mutable_coordinates();
            for (int k = 1; k < c.size(); k += 2)
                c[k] += 150;
        }
        pens.push_back(p);
    }
    vc.drawPenNotes(pens);
}

void BM_ClickSelection(benchmark::State &state)
{
    auto vc = mainBoard();
    DrawingView &view = *vc->drawView();
    addStrokesUnderTheTopPage(*vc, int(state.range(0)));
    const QPointF onStroke = (*view.drawLayerArr.begin())->pointsArr.first();
    qsizetype marked = 0;
    for (auto _ : state) {
        // A press of the selection tool on a stroke, then one on empty space.
        view.selectAtPoint(onStroke);
        marked = view.areaLayerArr.size();
        view.selectAtPoint(QPointF(99, 4990));
        view.bandRect = QRectF(QPointF(99, 4990), QSizeF(0, 0));
        view.dealWithSelectLayer();
    }
    state.counters["marked"] = double(marked);
    LocalNotesDB::shared().clearAll();
}
BENCHMARK(BM_ClickSelection)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_RubberBandSelection(benchmark::State &state)
{
    auto vc = mainBoard();
    DrawingView &view = *vc->drawView();
    addStrokesUnderTheTopPage(*vc, int(state.range(0)));
    qsizetype marked = 0;
    for (auto _ : state) {
        // A band over the top page, then an empty one.
        view.bandRect = QRectF(0, 0, 100, 80);
        view.dealWithSelectLayer();
        marked = view.areaLayerArr.size();
        view.bandRect = QRectF(QPointF(99, 4990), QSizeF(0, 0));
        view.dealWithSelectLayer();
    }
    state.counters["marked"] = double(marked);
    LocalNotesDB::shared().clearAll();
}
BENCHMARK(BM_RubberBandSelection)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Saving the drawing of a board whose lowest stroke lies at y = 70,000
// points (the foot of a board 1,400 points wide): the longest turn of the
// main thread from the menu's command to the file written, and the
// picture's height. range(0): strokes over the whole board besides that one
// (with them the picture is the whole board, 70,000 points tall; 10,000 fill
// it from top to bottom); range(1): 1 after a join of 100,000 strokes.
void BM_SaveDrawingFarDown(benchmark::State &state)
{
    const int others = int(state.range(0));
    // A classroom saves with the room's board filled from its history: the
    // board of a 100,000-stroke join stays in the process meanwhile.
    std::unique_ptr<DrawingVC> joined;
    if (state.range(1) != 0)
        joined = boardJoinedWithHistory(100000);
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    auto vc = std::make_unique<DrawingVC>(nullptr, &g_sink);
    vc->resize(kSaveBoardWidth + 20, kViewportHeight);
    vc->setupCanvas();
    DrawingView &view = *vc->drawView();
    view.resize(kSaveBoardWidth, kSaveBoardWidth * 50);
    if (others > 0)
        addStrokes(*vc, others, 24);
    auto far = benchPen(others);
    const float y = float(70000 / view.scale());
    for (float x : {20.f, 40.f, 60.f}) {
        far->add_coordinates(x);
        far->add_coordinates(y - 2);
    }
    vc->drawPenNotes({far});
    // A classroom has shown notices over its window before: the first one
    // builds the notice (some 100 ms, once per process), which is not the
    // save's.
    DJTipHUD::showStatus(QStringLiteral("课堂笔迹"), vc.get(), 1);
    DJTipHUD::dismiss();
    ReplayFigures figures;
    int height = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        TurnProbe probe;
        std::optional<std::optional<QString>> saved;
        vc->saveDrawingAsPicture([&](std::optional<QString> path) { saved = path; });
        while (!saved)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        figures.count(state, probe, timer);
        if (*saved) {
            height = QImageReader(**saved).size().height();
            QFile::remove(**saved);
        }
    }
    figures.report(state, "copied in turns, painted and written on a worker");
    state.counters["pictureHeight"] = height;
    qputenv("HOME", oldHome);
    LocalNotesDB::shared().clearAll();
}
BENCHMARK(BM_SaveDrawingFarDown)
    ->ArgNames({"otherStrokes", "afterJoin"})
    ->Args({0, 0})
    ->Args({100, 0})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return runQtBenchmarks<QApplication>(argc, argv);
}

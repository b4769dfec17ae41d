// The board's costs (offscreen): joining a room whose history holds 100,000
// strokes, from the frame's bytes to the replayed board painted; repainting
// the viewport of a board with 10,000 strokes; one remote point applied and
// repainted on a board of 100 and of 10,000 strokes; a click selection and a
// rubber band over the same 100 strokes on a board of 100 and of 10,000.
#include "QtBenchmarkMain.h"
#include "signalling/ZelRoomSocket.h"
#include "whiteboard/BoardHistoryReplay.h"
#include "whiteboard/DrawingVC.h"
#include "whiteboard/model/LocalNotesDB.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

using namespace ProtoMsg;

namespace {
constexpr int kViewportWidth = 1120;
constexpr int kViewportHeight = 700;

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

void paintViewport(DrawingView &view, int top)
{
    static QImage target(kViewportWidth, kViewportHeight, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&target);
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

// Strokes spread over the whole board, drawn at once.
void addStrokes(DrawingVC &vc, int n, int points)
{
    QRandomGenerator rng(7);
    std::vector<std::shared_ptr<CanvasPen>> pens;
    for (int i = 0; i < n; ++i) {
        auto p = benchPen(i);
        fillStroke(*p->mutable_coordinates(), rng, points, 5000);
        pens.push_back(p);
    }
    vc.drawPenNotes(pens);
}

void BM_JoinWithHistoryOf100kStrokes(benchmark::State &state)
{
    QRandomGenerator rng(1);
    TrailHistoryList list;
    for (int i = 0; i < 100000; ++i) {
        TrailHistory *h = list.add_trailhistorys();
        h->set_cid("5000");
        h->set_lid("1734182400." + std::to_string(i));
        h->set_weight(0.3f);
        h->set_color(0xffff1900u);
        h->set_z(173418240000000 + i);
        fillStroke(*h->mutable_coordinates(), rng, 24, 5000);
    }
    const std::string bytes = list.SerializeAsString();
    state.counters["historyMB"] = double(bytes.size()) / (1024 * 1024);
    for (auto _ : state) {
        LocalNotesDB::shared().clearAll();
        auto vc = mainBoard();
        BoardHistoryReplay replay(vc.get());
        QElapsedTimer timer;
        timer.start();
        TrailHistoryList parsed;
        parsed.ParseFromString(bytes);
        replay.trailHistoryList(&parsed);
        DrawingView &view = *vc->drawView();
        while (view.drawLayerArr.size() < 100000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        paintViewport(view, 0);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    LocalNotesDB::shared().clearAll();
}
BENCHMARK(BM_JoinWithHistoryOf100kStrokes)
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

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return runQtBenchmarks<QApplication>(argc, argv);
}

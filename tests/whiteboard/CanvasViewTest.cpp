#include "BoardFixture.h"
#include "TestSupport.h"
#include "app/shell/Global.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTimer>
#include <cmath>
#include <functional>

using namespace ProtoMsg;

using CanvasViewTest = BoardFixture;

namespace {
QImage paint(DrawingView &view, const QRect &area)
{
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.translate(-area.topLeft());
    view.paintCanvas(p, area);
    return image;
}
} // namespace

TEST_F(CanvasViewTest, OneStackByDepthWithPicturesUnderLaterStrokes)
{
    DrawingView &view = show(QStringLiteral("5000"), 400);
    // A picture (still loading) over the whole corner, a stroke at a
    // greater depth across it, and a rectangle filled red under the picture.
    auto under = msg<CanvasRect>("5000", "under");
    under.set_x(0), under.set_y(0), under.set_w(20), under.set_h(20), under.set_z(1);
    under.set_brushcolor(0xffff0000u);
    vc->receiveRectDone(socket(), &under);
    auto image = msg<CanvasImage>("5000", "img");
    image.set_w(20), image.set_h(20), image.set_z(5);
    vc->receiveImageAdd(socket(), &image);
    auto pen = msg<CanvasPenDown>("5000", "pen");
    pen.set_x(0), pen.set_y(10), pen.set_weight(1), pen.set_color(0xff0000ffu), pen.set_z(9);
    vc->receivePenDownMsg(socket(), &pen);
    auto done = msg<CanvasPenDone>("5000", "pen");
    done.set_x(20), done.set_y(10);
    vc->receivePenDoneMsg(socket(), &done);

    const QImage out = paint(view, QRect(0, 0, 100, 100));
    // The picture, still loading, shows its placeholder (centred in its
    // 80-point frame) over the rect.
    const QImage placeholder(QStringLiteral(":/images/bg_image.png"));
    EXPECT_EQ(out.pixelColor(20, 60), placeholder.pixelColor(10, 50));
    EXPECT_EQ(out.pixelColor(40, 40), QColor(0, 0, 255)); // the stroke lies over the picture
}

TEST_F(CanvasViewTest, AChangeRepaintsOnlyTheTilesItTouches)
{
    DrawingView &view = show(QStringLiteral("5000"), 1024);
    for (int i = 0; i < 100; ++i) {
        auto rect = msg<CanvasRect>("5000", std::to_string(i).c_str());
        rect.set_x(float(i % 10) * 10), rect.set_y(float(i / 10) * 10);
        rect.set_w(5), rect.set_h(5);
        vc->receiveRectDone(socket(), &rect);
    }
    paint(view, QRect(0, 0, 1024, 1024));
    ASSERT_EQ(view.cachedTileCount(), 4); // 512-point tiles
    auto move = msg<CanvasRect>("5000", "0");
    move.set_x(1), move.set_y(1);
    vc->receiveRectMove(socket(), &move);
    EXPECT_EQ(view.cachedTileCount(), 3);
    view.resize(800, 40000);
    EXPECT_EQ(view.cachedTileCount(), 0);
}

namespace {
std::vector<std::shared_ptr<CanvasPen>> pensAcross(int n)
{
    std::vector<std::shared_ptr<CanvasPen>> pens;
    for (int i = 0; i < n; ++i) {
        auto p = std::make_shared<CanvasPen>();
        p->set_lid(std::to_string(i));
        p->set_z(i % 7); // not in list order: the stack orders them
        p->set_color(0xff000000u | quint32(i * 2654435761u >> 8));
        p->set_weight(0.5f);
        p->add_coordinates(float(i % 100)), p->add_coordinates(float(i % 90));
        p->add_coordinates(float(i % 100) + 3), p->add_coordinates(float(i % 90) + 2);
        pens.push_back(p);
    }
    return pens;
}

std::vector<QString> creationOrder(const DrawingView &view)
{
    std::vector<QString> lids;
    for (const auto &layer : view.drawLayerArr)
        lids.push_back(layer->lId.value_or(QString()));
    return lids;
}
} // namespace

TEST_F(CanvasViewTest, ALongReplayLetsTheEventLoopRunAndDrawsWhatADrawAtOnceDraws)
{
    // More strokes than one turn draws on any machine.
    constexpr int kStrokes = 40000;
    const auto pens = pensAcross(kStrokes);
    DrawingView &view = show(QStringLiteral("5000"), 400);
    qsizetype drawnWhenTheTimerFired = -1;
    QTimer::singleShot(0, [&] { drawnWhenTheTimerFired = view.objectCount(); });
    vc->replayPensInBatches(vc->maxCount, pens);
    EXPECT_GE(view.objectCount(), vc->maxCount); // the first turn at once
    ASSERT_TRUE(waitUntil([&] { return view.objectCount() == kStrokes; }));
    // The timer came due during the replay and fired before its end.
    EXPECT_GE(drawnWhenTheTimerFired, vc->maxCount);
    EXPECT_LT(drawnWhenTheTimerFired, kStrokes);

    DrawingVC atOnce(nullptr, &sink);
    atOnce.drawCid = QStringLiteral("5000");
    atOnce.resize(420, 600);
    atOnce.setupCanvas();
    DrawingView &other = *atOnce.drawView();
    other.resize(view.size());
    atOnce.drawPenNotes(pens);
    EXPECT_EQ(creationOrder(view), creationOrder(other));
    const QRect area(0, 0, 400, 600);
    EXPECT_EQ(paint(view, area), paint(other, area));
}

TEST_F(CanvasViewTest, AReplayStopsWhenTheCanvasIsCleared)
{
    DrawingView &view = show(QStringLiteral("5000"));
    vc->replayPensInBatches(vc->maxCount, pensAcross(40000));
    ASSERT_LT(view.objectCount(), 40000);
    view.clearAllLayers();
    // Two rounds of the queue: the replay's next turn was due in the first.
    ASSERT_TRUE(waitForQueuedWork());
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_EQ(view.objectCount(), 0);
}

TEST_F(CanvasViewTest, ScrollIsSentOnceAfterTheLastStepAndAppliedScrollsAreNotEchoed)
{
    show(QStringLiteral("5000"), 1000, 600);
    vc->show();
    Global::shared().permission = true;
    QScrollBar *bar = vc->scrollView()->verticalScrollBar();
    bar->setValue(1000);
    bar->setValue(1234);
    ASSERT_TRUE(waitUntil([&] { return !sink.sent.empty(); }));
    ASSERT_TRUE(outlastTimers(500)); // past the scroll's 0.1 s wait
    ASSERT_EQ(sink.types(), std::vector<int>({4006}));
    const double width = vc->drawView()->width();
    EXPECT_FLOAT_EQ(sink.sent[0].as<CanvasScroll>().y(),
        QString::number(1234 / (width / 100), 'f', 3).toFloat());

    sink.sent.clear();
    CanvasScroll remote;
    remote.set_cid("5000");
    remote.set_y(1e6f); // past the end: clamped
    vc->receiveCanvasScrollMsg(socket(), &remote);
    EXPECT_EQ(bar->value(), bar->maximum());
    ASSERT_TRUE(outlastTimers(500));
    EXPECT_TRUE(sink.sent.empty());

    Global::shared().permission = false;
    bar->setValue(10);
    ASSERT_TRUE(outlastTimers(500));
    EXPECT_TRUE(sink.sent.empty());
    Global::shared().permission = true;
}

TEST_F(CanvasViewTest, PageTipTexts)
{
    EXPECT_EQ(DrawingVC::pageTipText(0, 600), QStringLiteral("黑板已到达第一页"));
    EXPECT_EQ(DrawingVC::pageTipText(1500, 600), QStringLiteral("黑板当前页数3.5/50"));
    EXPECT_EQ(DrawingVC::pageTipText(49 * 600, 600), QStringLiteral("黑板已到最后页"));
}

TEST_F(CanvasViewTest, TheTeachersPenStrokeGoesOutThroughTheQueue)
{
    DrawingView &view = show(QStringLiteral("5000"), 1000);
    Global::shared().permission = true;
    Global::shared().currentLeftToolBtn = LeftToolType::drawing;
    Global::shared().chooseGraphBtn = ColorGraphBtnType::curveBtn;
    vc->queue().userIdSource = [] { return std::optional<QString>(QStringLiteral("t1")); };
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, 100), QPointF(100, 100),
        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &press);
    for (int i = 1; i <= 5; ++i) {
        QMouseEvent move(QEvent::MouseMove, QPointF(100 + i * 10, 100), QPointF(100 + i * 10, 100),
            Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &move);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(160, 100), QPointF(160, 100),
        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &release);
    ASSERT_EQ(view.drawLayerArr.size(), 1);
    ASSERT_TRUE(waitUntil([&] {
        const auto t = sink.types();
        return std::count(t.begin(), t.end(), 2002) == 1;
    }));
    std::vector<int> strokes;
    for (int t : sink.types()) {
        if (t != 30000)
            strokes.push_back(t);
    }
    EXPECT_EQ(strokes, std::vector<int>({2000, 2001, 2002}));
    const auto notes
        = LocalNotesDB::shared().notes<CanvasPen>(QStringLiteral("5000"), QStringLiteral("5000"));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_FLOAT_EQ(notes[0]->coordinates(0), 10); // percent of the width
}

// A point's repaint covers a few pixels: the cached tiles and the stroke in
// progress are drawn only there, and must give the same picture as one
// paint of the whole area.
TEST_F(CanvasViewTest, SmallRepaintsGiveTheSamePictureAsAWholePaint)
{
    DrawingView &view = show(QStringLiteral("5000"), 1024);
    for (int i = 0; i < 6; ++i) {
        auto rect = msg<CanvasRect>("5000", ("r" + std::to_string(i)).c_str());
        rect.set_x(float(i) * 15 + 2), rect.set_y(float(i % 3) * 12 + 40);
        rect.set_w(12), rect.set_h(9), rect.set_brushcolor(0x8000ff00u);
        vc->receiveRectDone(socket(), &rect);
    }
    // A long curly stroke still being drawn, across the tiles' edges.
    auto down = msg<CanvasPenDown>("5000", "live");
    down.set_x(5), down.set_y(5), down.set_weight(3), down.set_color(0xc01040ffu);
    vc->receivePenDownMsg(socket(), &down);
    for (int i = 1; i <= 300; ++i) {
        auto draw = msg<CanvasPenDraw>("5000", "live");
        draw.add_coordinate(float(5 + i * 0.3 + 8 * std::sin(i * 0.2)));
        draw.add_coordinate(float(5 + i * 0.25 + 8 * std::cos(i * 0.13)));
        vc->receivePenDrawMsg(socket(), &draw);
    }
    const QRect whole(0, 0, 1024, 1024);
    const QImage once = paint(view, whole);

    QImage pieces(whole.size(), QImage::Format_ARGB32_Premultiplied);
    pieces.fill(Qt::white);
    QPainter p(&pieces);
    for (int y = 0; y < whole.height(); y += 29) {
        for (int x = 0; x < whole.width(); x += 37) {
            const QRect patch = QRect(x, y, 37, 29) & whole;
            p.save();
            p.setClipRect(patch);
            view.paintCanvas(p, patch);
            p.restore();
        }
    }
    p.end();

    int differing = 0;
    for (int y = 0; y < whole.height(); ++y) {
        for (int x = 0; x < whole.width(); ++x) {
            const QColor a = once.pixelColor(x, y), b = pieces.pixelColor(x, y);
            if (std::abs(a.red() - b.red()) > 8 || std::abs(a.green() - b.green()) > 8
                || std::abs(a.blue() - b.blue()) > 8)
                ++differing;
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_NE(once.pixelColor(0, 0), once.pixelColor(60, 60)); // something was drawn
}

// Tiles missing from the cache are painted side by side; strokes that cross
// many tiles are then drawn by several threads at once and must give the
// picture one tile at a time gives.
TEST_F(CanvasViewTest, TilesPaintedTogetherMatchTilesPaintedOneByOne)
{
    DrawingView &view = show(QStringLiteral("5000"), 1024);
    for (int i = 0; i < 40; ++i) {
        auto down = msg<CanvasPenDown>("5000", ("s" + std::to_string(i)).c_str());
        down.set_x(2), down.set_y(float(i) * 2 + 1), down.set_weight(2);
        down.set_color(0xff000000u | (quint32(i) * 0x060a0c));
        vc->receivePenDownMsg(socket(), &down);
        for (int k = 1; k <= 40; ++k) {
            auto draw = msg<CanvasPenDraw>("5000", ("s" + std::to_string(i)).c_str());
            draw.add_coordinate(float(2 + k * 2.4));
            draw.add_coordinate(float(i * 2 + 1 + k * 4 + 3 * std::sin(k + i)));
            vc->receivePenDrawMsg(socket(), &draw);
        }
        auto done = msg<CanvasPenDone>("5000", ("s" + std::to_string(i)).c_str());
        vc->receivePenDoneMsg(socket(), &done);
    }
    const QRect whole(0, 0, 1024, 2048);
    QImage oneByOne(whole.size(), QImage::Format_ARGB32_Premultiplied);
    oneByOne.fill(Qt::white);
    {
        QPainter p(&oneByOne);
        for (int y = 0; y < whole.height(); y += 512)
            for (int x = 0; x < whole.width(); x += 512)
                view.paintCanvas(p, QRect(x, y, 512, 512));
    }
    for (int round = 0; round < 5; ++round) {
        // A paint at another width drops every tile, the old width drops
        // those again: the whole area is painted afresh, all tiles at once.
        view.resize(view.width() - 1, view.height());
        paint(view, QRect(0, 0, 1, 1));
        EXPECT_EQ(view.cachedTileCount(), 1);
        view.resize(view.width() + 1, view.height());
        EXPECT_EQ(paint(view, whole), oneByOne) << "round " << round;
        EXPECT_EQ(view.cachedTileCount(), 8);
    }
    EXPECT_NE(oneByOne.pixelColor(30, 30), QColor(Qt::white)); // something was drawn
}

// A board filled from a long history: its first paint finds the tiles of
// what shows painted already, once the replay is done, and they show what a
// paint afresh shows; an object arriving under what a tile shows still lies
// under it.
TEST_F(CanvasViewTest, AReplayLeavesWhatShowsPaintedAsAFreshPaintWould)
{
    DrawingView &view = show(QStringLiteral("5000"), 1024);
    QRandomGenerator rng(3);
    for (int i = 0; i < 600; ++i) {
        auto pen = std::make_shared<CanvasPen>();
        pen->set_cid("5000");
        pen->set_lid("s" + std::to_string(i));
        pen->set_weight(0.4f);
        pen->set_color(0xff000000u | rng.bounded(0xffffffu));
        pen->set_z(1000 + i);
        float x = float(rng.bounded(95.0)), y = float(rng.bounded(100.0));
        for (int k = 0; k < 12; ++k) {
            pen->add_coordinates(x += float(rng.bounded(2.0)));
            pen->add_coordinates(y += float(rng.bounded(2.0)) - 1);
        }
        LocalNotesDB::shared().addPenNote(pen, "5000", "5000");
    }
    vc->replayStoredNotes(NoteKind::pen, QStringLiteral("5000"));
    ASSERT_TRUE(
        waitUntil([&] { return view.drawLayerArr.size() == 600 && !view.isPreparingTiles(); }));
    const QRect shown = view.shownArea();
    ASSERT_EQ(shown, QRect(0, 0, 1024, 600));
    EXPECT_EQ(view.cachedTileCount(), 4); // before any paint
    // Each painted once, after the last stroke, not again batch by batch.
    EXPECT_EQ(view.tilePaintCount(), 4);
    // Another width drops every tile; back at this one all are painted anew.
    const auto afresh = [&] {
        view.resize(view.width() - 1, view.height());
        paint(view, QRect(0, 0, 1, 1));
        view.resize(view.width() + 1, view.height());
        return paint(view, shown);
    };
    const QImage replayed = paint(view, shown);
    EXPECT_EQ(view.cachedTileCount(), 4); // nothing left to paint
    EXPECT_EQ(replayed, afresh());

    // On top: painted into the tiles; underneath: the tiles go.
    for (const qint64 z : {qint64(5000), qint64(0)}) {
        SCOPED_TRACE(z);
        paint(view, shown);
        auto rect = msg<CanvasRect>("5000", ("r" + std::to_string(z)).c_str());
        rect.set_x(10), rect.set_y(10), rect.set_w(30), rect.set_h(30), rect.set_z(z);
        rect.set_brushcolor(0xffff0000u);
        vc->receiveRectDone(socket(), &rect);
        EXPECT_EQ(view.cachedTileCount(), z > 0 ? 4 : 3); // it lies in the first tile
        const QImage added = paint(view, shown);
        EXPECT_EQ(added, afresh());
    }
    int drawn = 0;
    for (int y = 0; y < replayed.height(); ++y)
        for (int x = 0; x < replayed.width(); ++x)
            drawn += replayed.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_GT(drawn, 10000);
}

// A fill cut short by a clear ends nothing of the fill that follows, whose
// tiles are painted once it is done; a stroke finished during a fill shows
// at once.
TEST_F(CanvasViewTest, AFillPaintsItsTilesOnceAndAClearedFillsTokenDoesNothing)
{
    DrawingView &view = show(QStringLiteral("5000"), 1024);
    const QRect shown(0, 0, 1024, 600);
    ASSERT_EQ(view.shownArea(), shown);
    const auto strokes = [](int from, int n) {
        std::vector<std::shared_ptr<CanvasPen>> pens;
        for (int i = from; i < from + n; ++i) {
            auto pen = std::make_shared<CanvasPen>();
            pen->set_cid("5000");
            pen->set_lid("s" + std::to_string(i));
            pen->set_weight(0.4f);
            pen->set_color(0xff203040u);
            pen->set_z(1000 + i);
            for (int k = 0; k < 8; ++k) {
                pen->add_coordinates(float(i % 90) + k);
                pen->add_coordinates(float((i * 7) % 55) + float(k % 2));
            }
            pens.push_back(pen);
        }
        return pens;
    };
    const auto afresh = [&] {
        view.resize(view.width() - 1, view.height());
        paint(view, QRect(0, 0, 1, 1));
        view.resize(view.width() + 1, view.height());
        return paint(view, shown);
    };
    paint(view, shown); // the empty board shows
    auto cleared = view.fillingToken();
    view.drawFill([&] { vc->drawPenNotes(strokes(0, 100)); });
    view.clearAllLayers();
    paint(view, shown);
    const qsizetype before = view.tilePaintCount();
    auto token = view.fillingToken();
    view.drawFill([&] { vc->drawPenNotes(strokes(100, 200)); });
    cleared.reset();
    EXPECT_TRUE(view.isPreparingTiles());
    // Not on the fill: painted at once over what the tiles show.
    auto rect = msg<CanvasRect>("5000", "r");
    rect.set_x(2), rect.set_y(2), rect.set_w(3), rect.set_h(3), rect.set_z(5000);
    rect.set_brushcolor(0xffff0000u);
    vc->receiveRectDone(socket(), &rect);
    EXPECT_EQ(paint(view, shown).pixelColor(35, 35), QColor(255, 0, 0));
    const qsizetype rectPaints = view.tilePaintCount() - before;
    view.drawFill([&] { vc->drawPenNotes(strokes(300, 200)); });
    QCoreApplication::processEvents();
    EXPECT_EQ(view.tilePaintCount() - before, rectPaints); // none while the fill runs
    token.reset();
    ASSERT_TRUE(waitUntil([&] { return !view.isPreparingTiles(); }));
    EXPECT_EQ(view.tilePaintCount() - before - rectPaints, 4);
    EXPECT_EQ(view.cachedTileCount(), 4);
    const QImage filled = paint(view, shown);
    EXPECT_EQ(view.tilePaintCount() - before - rectPaints, 4); // nothing left to paint
    EXPECT_EQ(filled, afresh());
    EXPECT_EQ(view.drawLayerArr.size(), 401);
}

// A history's pictures arrive before the strokes under them, and their
// images come later still: the tiles they lie over are kept, and show what
// a paint afresh shows, each picture in its place in the stack.
TEST_F(CanvasViewTest, PicturesOnTopKeepTheirTilesAsStrokesComeUnderThemAndImagesArrive)
{
    DrawingView &view = show(QStringLiteral("5000"), 1000);
    const QRect shown(0, 0, 1000, 600);
    const auto afresh = [&] {
        view.resize(view.width() - 1, view.height());
        paint(view, QRect(0, 0, 1, 1));
        view.resize(view.width() + 1, view.height());
        return paint(view, shown);
    };
    const auto rect = [&](const char *lid, float at, float side, qint64 z, quint32 fill) {
        auto r = msg<CanvasRect>("5000", lid);
        r.set_x(at), r.set_y(at), r.set_w(side), r.set_h(side), r.set_z(z);
        r.set_brushcolor(fill);
        vc->receiveRectDone(socket(), &r);
    };
    const auto picture = [&](const char *lid, float at, qint64 z) {
        auto m = msg<CanvasImage>("5000", lid);
        m.set_x(at), m.set_y(at), m.set_w(20), m.set_h(20), m.set_z(z);
        vc->receiveImageAdd(socket(), &m);
        return view.localImgArr.first(QString::fromLatin1(lid));
    };
    rect("under", 0, 40, 1, 0xffff0000u);
    paint(view, shown);
    ASSERT_EQ(view.cachedTileCount(), 4);
    const auto pic = picture("pic", 10, 1000);
    ASSERT_TRUE(pic);
    const QPoint middle(200, 200); // of its 200-point frame
    // Until its image comes it shows the placeholder, 60 points square.
    const QImage placeholder(QStringLiteral(":/images/bg_image.png"));
    ASSERT_EQ(placeholder.size(), QSize(60, 60));

    // A stroke of the history under it, over the red.
    rect("blue", 5, 30, 500, 0xff0000ffu);
    EXPECT_EQ(view.cachedTileCount(), 4);
    QImage out = paint(view, shown);
    EXPECT_EQ(out, afresh());
    EXPECT_NE(out.pixelColor(middle), QColor(0, 0, 255));
    EXPECT_NE(out.pixelColor(middle), QColor(Qt::white));
    EXPECT_EQ(out.pixelColor(120, 120), QColor(0, 0, 255)); // beside the placeholder
    EXPECT_EQ(out.pixelColor(30, 30), QColor(255, 0, 0));

    // Its image arrives.
    paint(view, shown);
    QImage green(40, 40, QImage::Format_ARGB32_Premultiplied);
    green.fill(QColor(0, 200, 0));
    const QRectF before = view.reach(pic.get());
    pic->image = green;
    view.changed(pic.get(), before);
    EXPECT_EQ(view.cachedTileCount(), 4);
    out = paint(view, shown);
    EXPECT_EQ(out, afresh());
    EXPECT_EQ(out.pixelColor(middle), QColor(0, 200, 0));

    // Another picture on top, then taken off.
    paint(view, shown);
    ASSERT_TRUE(picture("top", 15, 2000));
    auto gone = msg<CanvasImage>("5000", "top");
    vc->receiveImageDelete(socket(), &gone);
    EXPECT_EQ(view.cachedTileCount(), 4);
    out = paint(view, shown);
    EXPECT_EQ(out, afresh());
    EXPECT_EQ(out.pixelColor(middle), QColor(0, 200, 0));

    // Sent again deeper than the blue: it lies under it.
    paint(view, shown);
    picture("pic", 10, 100);
    out = paint(view, shown);
    EXPECT_EQ(out, afresh());
    EXPECT_EQ(out.pixelColor(middle), QColor(0, 0, 255));

    // A later stroke across it lies over it.
    picture("pic", 10, 1000);
    paint(view, shown);
    rect("over", 19, 3, 3000, 0xffffff00u);
    out = paint(view, shown);
    EXPECT_EQ(out, afresh());
    EXPECT_EQ(out.pixelColor(150, 150), QColor(0, 200, 0));
    EXPECT_EQ(out.pixelColor(middle), QColor(255, 255, 0));
}

// A picture already shown is sent again deeper than a stroke across it, on
// its own or in a batch copy: with the tiles kept, it shows under the stroke
// at once, as a paint afresh shows it.
TEST_F(CanvasViewTest, APictureSentAgainDeeperShowsUnderTheStrokesAboveIt)
{
    const std::function<void(DrawingVC &, const CanvasImage &)> sendings[] = {
        [](DrawingVC &vc, const CanvasImage &m) {
            vc.receiveImageAdd(ZelRoomSocket::sharedSocket(), &m);
        },
        [](DrawingVC &vc, const CanvasImage &m) {
            CanvasMsgAmountCopyed copy;
            copy.set_cid(m.cid());
            *copy.add_singlemsg()->mutable_imagemsg() = m;
            vc.receiveAmountCopyed(ZelRoomSocket::sharedSocket(), &copy);
        },
    };
    for (const auto &send : sendings) {
        SCOPED_TRACE(&send == &sendings[0] ? "on its own" : "in a batch copy");
        LocalNotesDB::shared().clearAll();
        vc = std::make_unique<DrawingVC>(nullptr, &sink);
        DrawingView &view = show(QStringLiteral("5000"), 1000);
        const QRect shown(0, 0, 1000, 600);
        auto blue = msg<CanvasRect>("5000", "blue");
        blue.set_x(5), blue.set_y(5), blue.set_w(30), blue.set_h(30), blue.set_z(500);
        blue.set_brushcolor(0xff0000ffu);
        vc->receiveRectDone(socket(), &blue);
        auto picture = msg<CanvasImage>("5000", "pic");
        picture.set_x(10), picture.set_y(10), picture.set_w(20), picture.set_h(20);
        picture.set_z(1000);
        send(*vc, picture);
        const auto pic = view.localImgArr.first(QStringLiteral("pic"));
        ASSERT_TRUE(pic);
        QImage green(40, 40, QImage::Format_ARGB32_Premultiplied);
        green.fill(QColor(0, 200, 0));
        const QRectF before = view.reach(pic.get());
        pic->image = green;
        view.changed(pic.get(), before);
        const QPoint middle(200, 200); // of its 200-point frame
        ASSERT_EQ(paint(view, shown).pixelColor(middle), QColor(0, 200, 0));
        ASSERT_EQ(view.cachedTileCount(), 4);

        picture.set_z(100);
        send(*vc, picture);
        ASSERT_EQ(view.localImgArr.size(), 1);
        const QImage out = paint(view, shown);
        EXPECT_EQ(out.pixelColor(middle), QColor(0, 0, 255));
        view.resize(view.width() - 1, view.height());
        paint(view, QRect(0, 0, 1, 1));
        view.resize(view.width() + 1, view.height());
        EXPECT_EQ(out, paint(view, shown));
    }
}

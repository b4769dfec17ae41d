// The countdown-timer window on its own: the page's messages, the teacher's
// drag and close, the room's moves.
#include "timer/TimerNetVC.h"
#include "app/shell/Global.h"
#include "panels/TimeNetVCDelegate.h"
#include "web/WebProfile.h"
#include "web/WebScriptBridge.h"

#include "BoardAreas.h"
#include "PageScript.h"
#include "TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// The web engine refuses to start as root with its sandbox on (CI runs as
// root); every page of these tests is our own.
const bool kSandboxOff = qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

// One call to the delegate. In these tests kind 1 is a start, 2 a move and 3 a close. The doubles
// are compared exactly, so an expected percentage has to come from arithmetic that gives the very
// same value.
struct Control
{
    QString duration;
    int kind;
    double x, y;
    bool operator==(const Control &o) const
    {
        return duration == o.duration && kind == o.kind && x == o.x && y == o.y;
    }
};

// Takes the place of the window's owner and keeps the calls in order, so a test can check both
// what was sent and that nothing else was.
struct RecordingDelegate : TimeNetVCDelegate
{
    QList<Control> sent;
    void sendCountdownTimerControl(const QString &d, int kind, double x, double y) override
    {
        sent.append({d, kind, x, y});
    }
};

// Lets googletest print a Control in a failure message; it stands in Control's own namespace so
// that it is found by argument lookup.
std::ostream &operator<<(std::ostream &os, const Control &c)
{
    return os << c.duration.toStdString() << " " << c.kind << " " << c.x << " " << c.y;
}

class TimerNetVCTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With a board 1000 wide and no margins, one percent is 10 points on both axes, and the
        // board's origin is (0, 30).
        board.setFull(QRectF(0, 30, 1000, 600)).setMargins(0, 0);
        Global::shared().permission = true;
        root.resize(1000, 630);
        vc.delegate = &owner;
        // Given before the first view() call; the tests expect the new window to stand exactly
        // here.
        vc.originRect = QRectF(100, 100, 320, 240);
        vc.view()->setParent(&root);
    }

    // Members are destroyed in reverse order, so vc goes before the delegate it points to and
    // before the root widget that holds its view.
    QWidget root;
    RecordingDelegate owner;
    TimerNetVC vc;
    BoardAreas board;
};

} // namespace

// Runs message shapes that differ from a valid start in one respect or another, then checks what
// the valid one sends: its param unchanged as the duration, kind 1 and no position.
TEST_F(TimerNetVCTest, OnlyATextStartWithATextParamStartsTheClass)
{
    struct Case
    {
        QString name;
        QVariant body;
        bool sends;
    };
    const QString start = QStringLiteral(R"({"type":"cdtimer_start","param":"0,3,30,0"})");
    // The same content as the text above, so only its form can be the reason it is refused.
    const QVariantMap object {{"type", "cdtimer_start"}, {"param", "0,3,30,0"}};
    const Case cases[] = {
        {"sendMessage", start, true},
        {"sendMessage", object, false}, // an object posted directly
        {"sendMessage", QStringLiteral(R"({"type":"cdtimer_stop","param":"1"})"), false},
        {"sendMessage", QStringLiteral(R"({"type":"cdtimer_start"})"), false},
        {"sendMessage", QStringLiteral(R"({"type":"cdtimer_start","param":5})"), false},
        {"sendMessage", QStringLiteral("[\"cdtimer_start\"]"), false},
        {"sendMessage", QStringLiteral("cdtimer_start"), false},
        {"otherName", start, false},
    };
    for (const Case &c : cases) {
        // Emptied for each case, so a count of 1 or 0 belongs to this message alone.
        owner.sent.clear();
        vc.handleScriptMessage(c.name, c.body);
        EXPECT_EQ(owner.sent.size(), c.sends ? 1 : 0) << c.body.toString().toStdString();
    }
    owner.sent.clear();
    vc.handleScriptMessage("sendMessage", start);
    ASSERT_EQ(owner.sent.size(), 1);
    EXPECT_EQ(owner.sent[0], (Control {"0,3,30,0", 1, 0, 0}));
}

TEST_F(TimerNetVCTest, TheWindowHasItsTitleAndOnlyACloseButton)
{
    EXPECT_EQ(vc.headBar()->titleLabel()->text(), QStringLiteral("计时器"));
    // root is not shown in this test, so isVisible() would be false for every button; isHidden()
    // tells each button's own state.
    EXPECT_TRUE(vc.headBar()->scaleBtn()->isHidden());
    EXPECT_TRUE(vc.headBar()->reloadBtn()->isHidden());
    EXPECT_FALSE(vc.headBar()->closeBtn()->isHidden());
    EXPECT_EQ(vc.view()->geometry(), QRect(100, 100, 320, 240));
    EXPECT_EQ(vc.headBar()->geometry(), QRect(0, 0, 320, 30));
    // The page gets what the 30-point head bar leaves of the window: 240 - 30 = 210.
    EXPECT_EQ(vc.wkView()->geometry(), QRect(0, 30, 320, 210));
    EXPECT_EQ(TimerNetVC::controllerOf(vc.view()), &vc);
    EXPECT_EQ(vc.view()->winType, BaseWindowViewType::timer_w);
}

// Drags the window by (60, 40) and follows the report back through placeWindow, so the sending and
// the receiving side are held to the same formula.
TEST_F(TimerNetVCTest, DragReportsWidthPercentagesOnBothAxes)
{
    // Margins that are not zero and differ from each other show up an origin that is left out or
    // has its axes mixed up.
    board.setMargins(20, 10).setFull(QRectF(20, 40, 800, 500));
    root.show();
    TimeNetBaseView *view = vc.view();
    view->setGeometry(100, 100, 320, 240);
    const QPoint from(50, 50);
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    // The event carries the left button as held during the move, and its global position is worked
    // out while the window is still at its old place.
    QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(60, 40)),
        view->mapToGlobal(QPointF(from + QPoint(60, 40))), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, {}, from + QPoint(60, 40));
    EXPECT_EQ(view->geometry(), QRect(160, 140, 320, 240));
    // The whole drag makes one report, not one for each mouse event.
    ASSERT_EQ(owner.sent.size(), 1);
    // Both from the board's origin (cap, topS + 30), both over its width.
    EXPECT_EQ(owner.sent[0],
        (Control {"0,5,0,0", 2, (160.0 - 20) / 800 * 100, (140.0 - 10 - 30) / 800 * 100}));
    EXPECT_EQ(vc.originRect, QRectF(160, 140, 320, 240));

    // The same percentages on a board of another width land at the same
    // place, scaled with the width.
    board.setFull(QRectF(20, 40, 1600, 1000));
    // The report was 17.5 and 12.5 percent. Of the new width 1600 that is 280 and 200, added to
    // the origin (20, 40); the board's height has no part in it, and the window keeps its size.
    vc.placeWindow(owner.sent[0].x, owner.sent[0].y);
    EXPECT_EQ(view->geometry(), QRect(20 + 280, 10 + 30 + 200, 320, 240));
}

// Checks the limits at all four sides, then input that must leave the window alone.
TEST_F(TimerNetVCTest, ReceivedMovesAreClampedAndNonNumbersIgnored)
{
    TimeNetBaseView *view = vc.view();
    // The frames follow from the board. For (10, 5), x is 100 and y is 30 + 50 = 80. On the left
    // the limit is 20 - 320 = -300, on the right 1000 - 160 = 840. At the top, 30 - 100 = -70
    // becomes 0, and at the bottom 30 + 800 = 830 becomes 600 - 120 = 480.
    struct Case
    {
        double x, y;
        QRect frame;
    };
    // Board 1000 x 600 at (0, 30); window 320 x 240.
    const Case cases[] = {
        {10, 5, QRect(100, 80, 320, 240)},
        {-50, 0, QRect(-300, 30, 320, 240)}, // -500 kept 20 points in sight
        {-30.2, 0, QRect(-300, 30, 320, 240)}, // exactly at the limit: the limit
        {95, 0, QRect(840, 30, 320, 240)}, // at most W - w/2
        {0, -10, QRect(0, 0, 320, 240)}, {0, 80, QRect(0, 480, 320, 240)}, // at most H - h/2
    };
    for (const Case &c : cases) {
        // No expected frame equals this starting one, so a move that was wrongly ignored would be
        // noticed.
        view->setGeometry(100, 100, 320, 240);
        vc.placeWindow(c.x, c.y);
        EXPECT_EQ(view->geometry(), c.frame) << c.x << "," << c.y;
    }
    view->setGeometry(100, 100, 320, 240);
    // One bad axis drops the whole move: with a bad x, the good y of 10 would alone have put the
    // window at 130. Clamping is not enough here, since an infinity would simply end up at one of
    // the limits.
    for (double bad : {std::nan(""), double(INFINITY), -double(INFINITY)}) {
        vc.placeWindow(bad, 10);
        vc.placeWindow(10, bad);
        EXPECT_EQ(view->geometry(), QRect(100, 100, 320, 240));
    }
    // Without a board nothing moves.
    board.setFull(std::nullopt);
    // On the board this same move gave y = 80 in the first case above, so an unchanged y of 100
    // shows that it was dropped.
    vc.placeWindow(10, 5);
    EXPECT_EQ(view->geometry(), QRect(100, 100, 320, 240));
}

TEST_F(TimerNetVCTest, CloseButtonRemovesTheWindowAndReportsAClose)
{
    root.show();
    EXPECT_TRUE(vc.isOnScreen());
    // click() runs the connected slots before it returns, so the results can be checked without
    // waiting.
    vc.headBar()->closeBtn()->click();
    EXPECT_FALSE(vc.isOnScreen());
    EXPECT_TRUE(vc.view()->isHidden());
    ASSERT_EQ(owner.sent.size(), 1);
    // A close carries no position, and with no count started the duration is the same "0,5,0,0"
    // that the drag reports.
    EXPECT_EQ(owner.sent[0], (Control {"0,5,0,0", 3, 0, 0}));
}

// What the timer's page keeps goes with "清空缓存" like every page's: a timer
// opened after a clearing finds nothing, one open while clearing is emptied.
TEST(TimerNetVCStorage, ClearingTheCacheEmptiesTheTimersStorage)
{
    // Makes a timer whose page has finished loading, so that scripts can run in it at once.
    const auto open = [] {
        auto timer = std::make_unique<TimerNetVC>();
        timer->view(); // the window owns its page
        bool loaded = false;
        QObject::connect(
            timer->wkView(), &QWebEngineView::loadFinished, [&loaded](bool) { loaded = true; });
        // The base address gives the page an origin, and local storage is kept per origin; as
        // every timer here uses the same one, they share what is stored.
        timer->wkView()->setHtml(
            QStringLiteral("<p>timer</p>"), QUrl(QStringLiteral("http://127.0.0.1/")));
        EXPECT_TRUE(waitUntil([&] { return loaded; }));
        // The lambda refers to loaded, which ends with this function while the view lives on; a
        // later load would write to a variable that is gone.
        QObject::disconnect(timer->wkView(), &QWebEngineView::loadFinished, nullptr, nullptr);
        return timer;
    };
    // String() turns a missing item into the text "null", which cannot be confused with an empty
    // result.
    const auto stored = [](TimerNetVC &timer) {
        return runScript(
            timer.wkView()->page(), QStringLiteral("String(localStorage.getItem('kept'))"))
            .toString();
    };
    auto kept = open();
    // The script ends in 1, so getting 1 back shows that setItem went through without throwing.
    ASSERT_EQ(
        runScript(kept->wkView()->page(), QStringLiteral("localStorage.setItem('kept', 'v'); 1")),
        1);
    ASSERT_EQ(stored(*open()), "v") << "a timer of the same origin sees what was stored";

    WebProfile::clearAll();
    // A fresh timer is checked at once, while the one that stayed open is given time to see its
    // storage emptied.
    EXPECT_EQ(stored(*open()), "null");
    EXPECT_TRUE(waitUntil([&] { return stored(*kept) == "null"; }));
}

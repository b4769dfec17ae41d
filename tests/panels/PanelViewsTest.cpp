/*
 * Sends clicks, drags and timed notices to the classroom's panel views and checks their text,
 * geometry, stacking and calls to their delegates. Small recording delegates stand in for the
 * room, so a test sees what a view reports as well as what it shows. Where something must happen,
 * the tests wait for the condition; where it must not, they let a longer time pass and look again.
 * The stacked tips, the notice box and the drawing permission are shared by the whole process, so
 * tests that change them put them back or empty them before they end.
 */
#include "app/notices/DJTipHUD.h"
#include "app/shell/Global.h"
#include "panels/LayerStack.h"
#include "panels/LiveClassRoomNetWorkView.h"
#include "panels/LiveRoomMaskTipView.h"
#include "panels/LiveRoomTitleL.h"
#include "panels/LiveRoomTopAlertView.h"
#include "panels/OperationTips.h"
#include "panels/PDFBaseView.h"

#include "BoardAreas.h"
#include "TestSupport.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Counts the two calls separately, so a retry that also clears the signature can be told from one
// that only joins again.
struct FakeTipDelegate : LiveTipViewDelegate
{
    int joins = 0;
    int sigClears = 0;
    void joinChannel() override { ++joins; }
    void clearUserSig() override { ++sigClears; }
};

} // namespace

// The mask covers the dialogs too: a request open while the room is being
// entered again cannot be answered.
TEST(LayerStackTest, MaskAndDialogsStayAboveSelfRaisingWindows)
{
    // Qt keeps sibling widgets in stacking order, the topmost last, so an index in children()
    // tells what covers what.
    QWidget root;
    root.resize(400, 300);
    LayerStack::install(&root);
    auto *tile = new QWidget(&root);
    auto *mask = new QWidget(&root);
    LayerStack::setLayer(mask, LayerStack::kMaskLayer);
    auto *dialog = new QWidget(&root);
    LayerStack::setLayer(dialog, LayerStack::kDialogLayer);
    // Qt puts a new child on top of its siblings, so without the layers this one would cover the
    // mask.
    auto *later = new QWidget(&root); // added after the mask
    tile->raise();
    later->raise();
    // This is a copy of the list as it stands now. The check after dialog->raise() reads
    // children() again, because the copy does not follow later changes.
    const QObjectList order = root.children();
    const auto at = [&](QWidget *w) { return order.indexOf(w); };
    EXPECT_LT(at(tile), at(mask));
    EXPECT_LT(at(later), at(mask));
    EXPECT_LT(at(tile), at(dialog));
    EXPECT_LT(at(dialog), at(mask));
    dialog->raise();
    EXPECT_EQ(root.children().last(), mask);
}

TEST(MaskTipViewTest, ButtonsActByState)
{
    QWidget root;
    root.resize(800, 600);
    auto *mask = new LiveRoomMaskTipView(&root);
    mask->setGeometry(0, 30, 800, 570);
    FakeTipDelegate delegate;
    mask->delegate = &delegate;
    root.show();

    // A failed entry is retried with a new signature: one click gives one clear and one join.
    mask->show(RemindTipsType::enterRoomFail, QStringLiteral("-100"));
    EXPECT_EQ(
        mask->detailLabel()->text(), QStringLiteral("哎呀，进入课室失败了，请重新加载（-100)"));
    EXPECT_EQ(mask->failImageName(), QStringLiteral("enterRoomFail"));
    EXPECT_EQ(mask->finalBtn()->text(), QStringLiteral("重新加载"));
    QTest::mouseClick(mask->finalBtn(), Qt::LeftButton);
    EXPECT_EQ(delegate.sigClears, 1);
    EXPECT_EQ(delegate.joins, 1);
    EXPECT_TRUE(mask->isVisible()); // the join path decides what follows

    // An error during the session also retries the join but keeps the signature, so only the join
    // count goes up.
    mask->show(RemindTipsType::errorDuringSDK, QStringLiteral("x"));
    QTest::mouseClick(mask->finalBtn(), Qt::LeftButton);
    EXPECT_EQ(delegate.sigClears, 1);
    EXPECT_EQ(delegate.joins, 2);

    // Sets the picture that the next state is expected to keep; shown on its own, protobufErrs
    // would leave nothing to check.
    mask->show(RemindTipsType::getHistoryFail, QStringLiteral("5"));
    // protobufErrs keeps the picture of the state before it.
    mask->show(RemindTipsType::protobufErrs, QStringLiteral("5"));
    EXPECT_EQ(mask->failImageName(), QStringLiteral("getListFail"));
    mask->show(RemindTipsType::getHistoryFail, QStringLiteral("5"));
    EXPECT_EQ(mask->detailLabel()->text(), QStringLiteral("连接课室失败，错误码为：5"));
    // In this state the button only closes the mask, so the join count stays at the 2 reached
    // above.
    QTest::mouseClick(mask->finalBtn(), Qt::LeftButton);
    EXPECT_FALSE(mask->isVisible());
    EXPECT_EQ(delegate.joins, 2);
}

TEST(MaskTipViewTest, RotationStartsLateOnceThenAtOnce)
{
    QWidget root;
    root.resize(400, 300);
    auto *mask = new LiveRoomMaskTipView(&root);
    root.show();
    // Starts in a failure state, which does not rotate. The 300 ms spent here must not use up the
    // delay of the first rotation either, so startConnect is still seen at rest right after it is
    // shown.
    mask->show(RemindTipsType::getHistoryFail, QStringLiteral("1"));
    ASSERT_TRUE(outlastTimers(300)); // past the first rotation's wait
    EXPECT_FALSE(mask->circleImgV()->isRotating());
    mask->show(RemindTipsType::startConnect, QString());
    EXPECT_FALSE(mask->circleImgV()->isRotating());
    ASSERT_TRUE(waitUntil([&] { return mask->circleImgV()->isRotating(); }));
    mask->hideMask();
    EXPECT_FALSE(mask->circleImgV()->isRotating());
    // The delay applies to the first rotation only: after hideMask() has stopped it, the next
    // connecting state turns without any wait, so this is checked at once.
    mask->show(RemindTipsType::reconnecting, QString());
    EXPECT_TRUE(mask->circleImgV()->isRotating());
}

TEST(MaskTipViewTest, SwallowsClicksBelowTheHeader)
{
    QWidget root;
    root.resize(400, 300);
    LayerStack::install(&root);
    auto *header = new QPushButton(&root);
    // The header takes the top 30 pixels and the mask starts right below it, which is why the
    // header can still be clicked while the mask is up.
    header->setGeometry(0, 0, 400, 30);
    auto *beneath = new QPushButton(&root);
    beneath->setGeometry(0, 30, 400, 270);
    auto *mask = new LiveRoomMaskTipView(&root);
    mask->setGeometry(0, 30, 400, 270);
    LayerStack::setLayer(mask, LayerStack::kMaskLayer);
    root.show();
    mask->show(RemindTipsType::reconnecting, QString());
    beneath->raise(); // a window raising itself stays beneath the mask
    QSignalSpy below(beneath, &QPushButton::clicked);
    QSignalSpy above(header, &QPushButton::clicked);
    // QTest hands a click to the widget it is given without looking for a child under the point.
    // The two clicks that follow therefore use childAt() to find the topmost visible widget there,
    // as a real click would.
    QTest::mouseClick(&root, Qt::LeftButton, {}, QPoint(200, 150));
    QTest::mouseClick(root.childAt(200, 150), Qt::LeftButton);
    QTest::mouseClick(root.childAt(200, 10), Qt::LeftButton);
    EXPECT_EQ(root.childAt(200, 150), mask);
    EXPECT_EQ(below.count(), 0);
    EXPECT_EQ(above.count(), 1);
}

TEST(TopAlertTest, OneHideTimerRestartedByEachNotice)
{
    QWidget root;
    root.resize(800, 600);
    auto *strip = new LiveRoomTopAlertView(QRect(), &root);
    root.show();
    EXPECT_TRUE(strip->isVisible());
    // The strip came up with its parent, so it is hidden first; otherwise the check that an empty
    // text does not show it would prove nothing.
    strip->hide();
    strip->showTips(QString(), Qt::white, 12, 2);
    EXPECT_FALSE(strip->isVisible()); // an empty text changes nothing

    // The first notice asks for 0.2 seconds and the second for 2. The 600 ms wait falls between
    // the two, so a timer left over from the first would have hidden the strip by then.
    strip->showTips(QStringLiteral("第一条"), QColor("#FFFEFE"), 12, 0.2);
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(strip->y(), 50);
    strip->showTips(QStringLiteral("第二条"), QColor("#FFFEFE"), 12, 2);
    // The first notice's time has passed; the strip stays for the second.
    ASSERT_TRUE(outlastTimers(600));
    EXPECT_TRUE(strip->isVisible());
    ASSERT_TRUE(waitUntil([&] { return !strip->isVisible(); }));

    // A text of 25 characters gets 4000 ms although 2 seconds were asked for: the length of the
    // text can override the time passed in.
    strip->showTips(QString(25, QChar(u'长')), Qt::white, 12, 2);
    EXPECT_EQ(strip->hideTimerInterval(), 4000);
    strip->showTips(
        QStringLiteral("为了获得更好的课堂体验，建议先佩戴好耳机，并打开摄像头和麦克风。"),
        Qt::white, 12, 2);
    EXPECT_FALSE(strip->hideTimerActive()); // the advice stays until the class starts

    // The short first and last lines check that the height follows the line breaks: it must have
    // room for three lines even though the text is only 16 characters long. The width may vary
    // with the font, so the position is checked by centring instead of a fixed number.
    strip->showTips(QStringLiteral("a\nbbbbbbbbbbbb\nc"), Qt::white, 12, 2);
    const int lineHeight = QFontMetrics(strip->font()).lineSpacing();
    EXPECT_GE(strip->height(), 3 * lineHeight - 3 + 30);
    EXPECT_EQ(strip->x(), (800 - strip->width()) / 2);
    // Notice texts are shown as text, never as markup.
    strip->showTips(QStringLiteral("<b>x</b>"), Qt::white, 12, 2);
    EXPECT_TRUE(strip->topTips()->text().contains(QStringLiteral("&lt;b&gt;x&lt;/b&gt;")));
}

// The shared tips over a shown view of their own; the usual timing after.
struct TipsOverView
{
    OperationTips &tips = OperationTips::shared();
    QWidget host;
    TipsOverView(int clearMs, int fadeMs, QSize size)
    {
        // The timing is set before a tip is shown, so the first clearing already runs with it.
        tips.setTiming(clearMs, fadeMs);
        host.resize(size);
        host.show();
    }
    // Runs even when a failed ASSERT leaves the test early, so short times do not carry over to
    // later users of the shared tips.
    ~TipsOverView() { tips.setTiming(3000, 250); }
};

TEST(OperationTipsTest, StackFadeAndTipDuringFade)
{
    TipsOverView view(150, 150, QSize(600, 400));
    OperationTips &tips = view.tips;
    QWidget &host = view.host;
    tips.showTip(QStringLiteral("小明进入课室"), &host);
    // An empty text still adds a tip, with a size of 80 by 32, unlike the top strip, which ignores
    // an empty notice.
    tips.showTip(QString(), &host);
    ASSERT_EQ(tips.tipsV().size(), 2);
    EXPECT_EQ(tips.tipsV()[1]->size(), QSize(80, 32));
    // The base covers the whole host, so it has to let the mouse through or it would block
    // everything under the tips.
    EXPECT_EQ(tips.baseV()->geometry(), host.rect());
    EXPECT_TRUE(tips.baseV()->testAttribute(Qt::WA_TransparentForMouseEvents));

    ASSERT_TRUE(waitUntil([&] { return tips.isFading(); }));
    // The next clearing far off: only the fade could take the tips now.
    tips.setTiming(60000, 150);
    // A tip that arrives during the fade cancels it, and the two already fading stay, which makes
    // three.
    tips.showTip(QStringLiteral("小红进入课室"), &host);
    EXPECT_FALSE(tips.isFading());
    ASSERT_TRUE(outlastTimers(600)); // well past the end the fade had
    EXPECT_EQ(tips.tipsV().size(), 3); // the fade was called off
    tips.setTiming(150, 150); // the clearing starts again, a short one
    ASSERT_TRUE(waitUntil([&] { return tips.tipsV().isEmpty(); }));
    // Once the last tip is gone, the shared object must let go of the host, which here is
    // destroyed before it.
    EXPECT_EQ(tips.supV(), nullptr);
    tips.setTiming(3000, 250);
}

// A dialog of the room (the lianmai list) refreshed after a notice does not
// cover it; the mask still covers both.
TEST(OperationTipsTest, NoticesShowOverTheRoomsDialogs)
{
    OperationTips &tips = OperationTips::shared();
    // A minute until the clearing keeps the notice in place during the checks, while the 10 ms
    // fade makes the cleanup at the end quick.
    tips.setTiming(60000, 10);
    QWidget host;
    host.resize(600, 400);
    LayerStack::install(&host);
    // Declared after host and so destroyed before it, which removes the dialog from its parent in
    // time. The other way round, host would delete a child that lives on the stack. The same goes
    // for the mask.
    QWidget dialog(&host);
    dialog.setGeometry(host.rect());
    LayerStack::setLayer(&dialog, LayerStack::kDialogLayer);
    QWidget mask(&host);
    LayerStack::setLayer(&mask, LayerStack::kMaskLayer);
    host.show();
    const auto order = [&](QWidget *w) { return host.children().indexOf(w); };

    tips.showTip(QStringLiteral("王子涵连麦已结束"), &host);
    ASSERT_EQ(tips.baseV()->parentWidget(), &host);
    LayerStack::setLayer(&dialog, LayerStack::kDialogLayer); // refreshed on top
    dialog.raise();
    EXPECT_GT(order(tips.baseV()), order(&dialog));
    EXPECT_LT(order(tips.baseV()), order(&mask));
    tips.setTiming(3000, 250);
    // The tips outlive this host, so they are cleared and the end of the fade is awaited while the
    // host still exists.
    tips.clearAllTips();
    ASSERT_TRUE(waitUntil([&] { return tips.tipsV().isEmpty(); }));
}

// A notice and the stacked tips over one view: neither hides the other,
// whichever came first.
TEST(OperationTipsTest, TipsAndANoticeOverOneViewBothShow)
{
    TipsOverView view(60000, 10, QSize(800, 500));
    OperationTips &tips = view.tips;
    // True when no tip overlaps the notice box. Both are compared in global coordinates, because
    // their positions are relative to parents that need not be the same widget.
    const auto clear = [&] {
        const QRect box(DJTipHUD::instance()->mapToGlobal(QPoint()), DJTipHUD::instance()->size());
        for (QPushButton *tip : tips.tipsV())
            if (QRect(tip->mapToGlobal(QPoint()), tip->size()).intersects(box))
                return false;
        return true;
    };
    const auto notice = [&] {
        DJTipHUD::showOutcome(QStringLiteral("屏幕共享已中断：共享程序已退出"), &view.host, 4);
    };
    const auto tip = [&] { tips.showTip(QStringLiteral("陈浩然进入课室"), &view.host); };

    for (const bool noticeFirst : {true, false}) {
        SCOPED_TRACE(noticeFirst ? "notice first" : "tip first");
        if (noticeFirst) {
            notice();
            tip();
        } else {
            tip();
            notice();
        }
        // A box that is not shown could pass the overlap check by its position alone, so its
        // visibility is required first.
        ASSERT_TRUE(DJTipHUD::instance()->isVisible());
        EXPECT_TRUE(clear());
        // Both kinds are removed before the next pass, so the other order also starts from an
        // empty view.
        DJTipHUD::dismiss();
        tips.clearAllTips();
        ASSERT_TRUE(waitUntil([&] { return tips.tipsV().isEmpty(); }));
    }
}

TEST(HeaderViewsTest, TitleIndicatorAndCollapse)
{
    ScheduleDetailmodel lesson;
    // The name contains markup that must come out escaped, and the end time has to lose its date,
    // leaving 09:00:00~10:00:00 after the day.
    lesson.classCourseName = QStringLiteral("<i>数学</i>");
    lesson.timeFrom = QStringLiteral("2026-12-14 09:00:00");
    lesson.timeTo = QStringLiteral("2026-12-14 10:00:00");
    LiveRoomTitleL title(QRect(320, 0, 640, 30));
    title.setTitle(lesson);
    EXPECT_TRUE(title.text().contains(QStringLiteral("&lt;i&gt;数学&lt;/i&gt;")));
    EXPECT_TRUE(title.text().contains(QStringLiteral("2026-12-14 09:00:00~10:00:00")));
    title.setNetworkText(QStringLiteral("距离下课10分钟"), true);
    EXPECT_TRUE(title.styleSheet().contains(QStringLiteral("red")));
    title.setNetworkText(QStringLiteral("上课中"), false);
    EXPECT_TRUE(title.styleSheet().contains(QStringLiteral("white")));

    QWidget header;
    LiveClassRoomNetWorkView net(QRect(80, 0, 250, 30), &header);
    net.setUpSubviews();
    QList<bool> told;
    net.showLabelCallback = [&](bool collapsed) { told.append(collapsed); };
    // The arguments are the quality, the delay in milliseconds and the CPU load in percent; the
    // text puts the load first.
    net.update(SDKNetworkStatus::bad, 201, 70);
    EXPECT_EQ(net.lineText(), QStringLiteral("系统CPU:70%网络延时:201ms 音视频质量:差"));
    header.show();
    QTest::mouseClick(net.showButton(), Qt::LeftButton);
    EXPECT_TRUE(net.txtLabel()->isHidden());
    // An update while collapsed must be kept, because the text checked after expanding is that of
    // this call and not the earlier 201 ms.
    net.update(SDKNetworkStatus::excellent, 12, 3); // still updated while collapsed
    QTest::mouseClick(net.showButton(), Qt::LeftButton);
    EXPECT_FALSE(net.txtLabel()->isHidden());
    EXPECT_EQ(told, (QList<bool> {true, false}));
    EXPECT_EQ(net.lineText(), QStringLiteral("系统CPU:3%网络延时:12ms 音视频质量:优"));

    // No delay or quality measured: the signal bars are not green either.
    const auto barsGreen = [&] {
        // Looks for one pixel that is mostly opaque and clearly green, meaning green exceeds both
        // red and blue by more than 60. So (40, 200, 90) counts, while white, greys and yellow do
        // not. An empty image has no pixels and gives false, which is why the true result is
        // checked first.
        const QImage icon = net.leftLogo()->pixmap().toImage();
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x) {
                const QColor c = icon.pixelColor(x, y);
                if (c.alpha() > 128 && c.green() > c.red() + 60 && c.green() > c.blue() + 60)
                    return true;
            }
        return false;
    };
    EXPECT_TRUE(barsGreen());
    // The CPU load is still known here, so only the delay and the quality turn into dashes. The
    // next full update must bring the green bars back.
    net.updateUnmeasured(3);
    EXPECT_TRUE(net.lineText().endsWith(QStringLiteral("网络延时:-- 音视频质量:--")));
    EXPECT_FALSE(net.isMeasured());
    EXPECT_FALSE(barsGreen());
    net.update(SDKNetworkStatus::good, 20, 3);
    EXPECT_TRUE(barsGreen());
}

namespace {

// Keeps the reported positions in order and counts the presses; the rectangle passed along is not
// recorded.
struct MoveRecorder : PDFBaseViewMoveDelegate
{
    QList<QPointF> moves;
    int downs = 0;
    void baseViewMoved(double x, double y, const QRectF &) override { moves.append({x, y}); }
    void baseViewMouseDown() override { ++downs; }
};

// Presses, moves once and releases, with the points given in the widget's own coordinates. The
// global position of the move is worked out before the event is sent, while the widget is still in
// its old place.
void drag(QWidget *w, QPoint from, QPoint by)
{
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(from + by), w->mapToGlobal(QPointF(from + by)),
        Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(w, &move);
    QTest::mouseRelease(w, Qt::LeftButton, {}, from + by);
}

} // namespace

TEST(PanelBasesTest, DragWithinTheBoardAndReport)
{
    BoardAreas areas;
    areas.setFull(QRectF(0, 0, 1280, 720));
    Global::shared().permission = true;
    QWidget board;
    board.resize(1280, 720);
    auto *window = new ClassFileBaseView(&board);
    window->setGeometry(100, 100, 600, 450);
    MoveRecorder owner;
    window->delegate = &owner;
    board.show();

    // Moving 3000 left from x = 100 would end at -2900, but the window stops at -580, so 20 of its
    // 600 pixels stay on the board. The report gives x as a percentage of the board's width: -580
    // / 1280 * 100 = -45.3125.
    drag(window, QPoint(300, 200), QPoint(-3000, 0));
    EXPECT_EQ(window->geometry(), QRect(-580, 100, 600, 450));
    ASSERT_EQ(owner.moves.size(), 1);
    EXPECT_DOUBLE_EQ(owner.moves[0].x(), -580.0 / 1280 * 100);
    EXPECT_EQ(owner.downs, 1);

    window->setGeometry(100, 100, 650, 500);
    window->minWidth = 600;
    window->minHeight = 450;
    window->layoutCornerButtons();
    window->minWidth = 600; // without layout limits configured, keep the numbers
    window->minHeight = 450;
    // Pulling the corner in by 80 would give 570 by 420, so both sides stop at the minimum of 600
    // by 450. The top left corner does not move.
    drag(window->rightDownBtn(), QPoint(5, 5), QPoint(-80, -80));
    EXPECT_EQ(window->geometry(), QRect(100, 100, 600, 450));

    // While isScale is set, a drag neither moves the window nor reports a position.
    window->isScale = true;
    owner.moves.clear();
    drag(window, QPoint(300, 200), QPoint(50, 50));
    EXPECT_EQ(window->geometry(), QRect(100, 100, 600, 450));
    EXPECT_TRUE(owner.moves.isEmpty());

    window->isScale = false;
    Global::shared().permission = false;
    drag(window, QPoint(300, 200), QPoint(50, 50));
    EXPECT_EQ(window->geometry(), QRect(100, 100, 600, 450));
    // One press came from the first drag, and the three drags since then add just one more,
    // although the last of them could not move the window.
    EXPECT_EQ(owner.downs, 2);
    // The permission is global and later tests rely on it, so it is switched on again.
    Global::shared().permission = true;
}

TEST(PanelBasesTest, TimerReportsFromTheBoardOrigin)
{
    BoardAreas areas;
    areas.setFull(QRectF(20, 40, 1280, 720)).setMargins(20, 10);
    QWidget root;
    root.resize(1400, 800);
    auto *timer = new TimeNetBaseView(&root);
    // The board starts at (20, 40), and the timer lies 128 right of and 64 below that point.
    // Measured from the board's origin this gives 128 / 1280 = 10 percent and 64 / 1280 = 5
    // percent: the vertical value is also relative to the width, not to the height of 720.
    timer->setGeometry(20 + 128, 10 + 30 + 64, 200, 100);
    MoveRecorder owner;
    timer->delegate = &owner;
    root.show();
    // A plain click without any movement is enough for one position report.
    QTest::mouseClick(timer, Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_EQ(owner.moves.size(), 1);
    EXPECT_DOUBLE_EQ(owner.moves[0].x(), 10);
    EXPECT_DOUBLE_EQ(owner.moves[0].y(), 5);
}

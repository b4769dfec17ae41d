/*
 * Checks the calculations behind the panels against tables of literal values: what a connection
 * prompt shows, how long a top alert stays, the header's network and lesson texts, and the
 * arithmetic for moving, resizing and limiting windows. Inputs go in and returned values are
 * compared; no widget is built. The exception to this independence is the minimum window size,
 * which comes from the shared LiveRoomViewSizeManager, so the tests that rely on it reset that
 * object first. The table loops set a trace for their row, so a failure tells which case broke.
 */
#include "core/CornerType.h"
#include "media/model/LiveRoomViewSizeManager.h"
#include "panels/model/HeaderTexts.h"
#include "panels/model/PanelGeometry.h"
#include "panels/model/RemindTipsType.h"
#include "panels/model/TopAlertTiming.h"

#include <gtest/gtest.h>

TEST(MaskTipContentTest, EveryState)
{
    using T = RemindTipsType;
    struct Case
    {
        T state;
        bool circle, picture, button;
        // Kept apart from the picture flag because a state can ask for the failure picture without
        // naming an image, as protobufErrs does.
        std::optional<QString> image;
        const char *title;
        const char *message;
    };
    const Case cases[] = {
        {T::enteringRoom, true, false, false, std::nullopt, "", "进入课室中..."},
        {T::enterRoomFail, false, true, true, QStringLiteral("enterRoomFail"), "重新加载",
            "哎呀，进入课室失败了，请重新加载（-100)"},
        {T::startConnect, true, false, false, std::nullopt, "", "开始连接..."},
        {T::getHistoryFail, false, true, true, QStringLiteral("getListFail"), "确定",
            "连接课室失败，错误码为：-100"},
        {T::gettingHistory, true, false, false, std::nullopt, "", "同步课室中..."},
        {T::reconnecting, true, false, false, std::nullopt, "", "重连中..."},
        {T::connectSucceed, false, false, false, std::nullopt, "", "连接成功"},
        {T::normalAlert, false, false, false, std::nullopt, "", "-100"},
        {T::errorDuringSDK, false, true, true, QStringLiteral("enterRoomFail"), "重新加载",
            "音视频错误:-100"},
        {T::protobufErrs, false, true, true, std::nullopt, "确定", "连接课室失败，错误码为：-100"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.state));
        // The same text is passed for every state. Some messages build it in, normalAlert shows it
        // as the whole message, and states such as reconnecting leave it out.
        const MaskTipContent m = maskTipContent(c.state, QStringLiteral("-100"));
        EXPECT_EQ(m.circle, c.circle);
        EXPECT_EQ(m.failPicture, c.picture);
        EXPECT_EQ(m.button, c.button);
        EXPECT_EQ(m.failImage, c.image);
        EXPECT_EQ(m.buttonTitle, QString::fromUtf8(c.title));
        EXPECT_EQ(m.message, QString::fromUtf8(c.message));
    }
    // Raw value 9 is the last valid state; numbers on either side of the range give an empty
    // result, not a default state.
    EXPECT_EQ(remindTipsTypeFromRaw(9), T::protobufErrs);
    EXPECT_FALSE(remindTipsTypeFromRaw(10));
    EXPECT_FALSE(remindTipsTypeFromRaw(-1));
}

TEST(TopAlertTimingTest, DurationsByLength)
{
    // The steps are at 20 and 30 characters: 19 give 2 seconds, 20 give 4, 30 give 6. The row with
    // 29 characters asks for 9 seconds and still gets 4, so the requested duration does not count
    // there. The headphone advice has 32 characters but gets no hiding time at all: it is matched
    // before the length rule.
    const std::tuple<QString, double, std::optional<double>> cases[] = {
        {QString(19, QChar(u'字')), 2, 2.0},
        {QString(20, QChar(u'字')), 2, 4.0},
        {QString(29, QChar(u'a')), 9, 4.0},
        {QString(30, QChar(u'字')), 2, 6.0},
        {QStringLiteral("为了获得更好的课堂体验，建议先佩戴好耳机，并打开摄像头和麦克风。"), 2,
            std::nullopt},
    };
    for (const auto &[text, duration, hide] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(TopAlertTiming::hideAfterSeconds(text, duration), hide);
    }
}

TEST(HeaderTextsTest, NetworkLineThresholdsAndWords)
{
    using HeaderTexts::Tone;
    struct Case
    {
        SDKNetworkStatus status;
        quint32 delay, cpu;
        const char *line;
        Tone cpuTone, delayTone, qualityTone;
    };
    // The first two rows sit on both sides of the limits: a delay of 200 is still grey and 201 is
    // red, while CPU load is already red at 70. Good quality shares green with excellent, and bad
    // shares red with veryBad.
    const Case cases[] = {
        {SDKNetworkStatus::excellent, 200, 69, "系统CPU:69%网络延时:200ms 音视频质量:优",
            Tone::lightGrey, Tone::lightGrey, Tone::green},
        {SDKNetworkStatus::good, 201, 70, "系统CPU:70%网络延时:201ms 音视频质量:良", Tone::red,
            Tone::red, Tone::green},
        {SDKNetworkStatus::normal, 0, 0, "系统CPU:0%网络延时:0ms 音视频质量:一般", Tone::lightGrey,
            Tone::lightGrey, Tone::yellow},
        {SDKNetworkStatus::bad, 5, 5, "系统CPU:5%网络延时:5ms 音视频质量:差", Tone::lightGrey,
            Tone::lightGrey, Tone::red},
        {SDKNetworkStatus::veryBad, 5, 5, "系统CPU:5%网络延时:5ms 音视频质量:不可用",
            Tone::lightGrey, Tone::lightGrey, Tone::red},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        const auto runs = HeaderTexts::networkLine(c.status, c.delay, c.cpu);
        // The size is asserted because the checks below index up to run 5. Runs 1, 3 and 5 carry
        // the tones that vary; the texts are compared joined, so where the line is split is not
        // checked.
        ASSERT_EQ(runs.size(), 6);
        QString line;
        for (const auto &r : runs)
            line += r.text;
        EXPECT_EQ(line, QString::fromUtf8(c.line));
        EXPECT_EQ(runs[0].tone, Tone::lightGrey);
        EXPECT_EQ(runs[1].tone, c.cpuTone);
        EXPECT_EQ(runs[3].tone, c.delayTone);
        EXPECT_EQ(runs[5].tone, c.qualityTone);
    }
    // Quality numbers and raw status values are two separate scales: quality 3 is normal, raw 66
    // is veryBad. A number outside its scale gives no status.
    EXPECT_EQ(sdkNetworkStatusFromQuality(3), SDKNetworkStatus::normal);
    EXPECT_FALSE(sdkNetworkStatusFromQuality(0));
    EXPECT_FALSE(sdkNetworkStatusFromRaw(101));
    EXPECT_EQ(sdkNetworkStatusFromRaw(66), SDKNetworkStatus::veryBad);
}

TEST(HeaderTextsTest, LessonTitleAndChannelLetter)
{
    ScheduleDetailmodel lesson;
    lesson.timeFrom = QStringLiteral("2026-12-14 09:00:00");
    lesson.timeTo = QStringLiteral("2026-12-14 10:30:00");
    auto t = HeaderTexts::lessonTitle(lesson);
    EXPECT_EQ(t.name, QStringLiteral("未知课程名"));
    // The end loses its date, since the start already shows one. An end that comes without a date,
    // like the 10:30 below, is used as it is.
    EXPECT_EQ(t.time, QStringLiteral("2026-12-14 09:00:00~10:30:00"));
    lesson.classCourseName = QStringLiteral("数学");
    lesson.timeTo = QStringLiteral("10:30");
    t = HeaderTexts::lessonTitle(lesson);
    EXPECT_EQ(t.name, QStringLiteral("数学"));
    EXPECT_EQ(t.time, QStringLiteral("2026-12-14 09:00:00~10:30"));
    EXPECT_EQ(HeaderTexts::channelLetter(true), QStringLiteral("T"));
    EXPECT_EQ(HeaderTexts::channelLetter(false), QStringLiteral("S"));
}

TEST(PanelGeometryTest, DragLimits)
{
    const QRectF area(0, 0, 1280, 720);
    const QRectF window(100, 100, 600, 450);
    // Dragged far left, the 600-point window stops at -580, leaving 20 points on the board. To the
    // right it stops at 980, leaving 300, and downwards at 495, leaving 225 of its 450. The top
    // edge may not go above 0.
    const std::tuple<QPointF, QPointF> cases[] = {
        {{-5000, 0}, {-580, 100}},
        {{5000, 0}, {980, 100}},
        {{0, -5000}, {100, 0}},
        {{0, 5000}, {100, 495}},
        {{10, 10}, {110, 110}},
    };
    for (const auto &[delta, origin] : cases) {
        SCOPED_TRACE(delta.x() * 1000 + delta.y());
        EXPECT_EQ(PanelGeometry::dragLimitedOrigin(window, delta, area), origin);
    }
    // Without a board nothing limits the drag: 100 - 5000 = -4900.
    EXPECT_EQ(
        PanelGeometry::dragLimitedOrigin(window, {-5000, 0}, std::nullopt), QPointF(-4900, 100));
}

TEST(PanelGeometryTest, CornerResizes)
{
    const QSizeF minimum(600, 450);
    const QRectF area(0, 0, 1280, 720);
    using C = CornerType;
    struct Case
    {
        const char *name;
        QRectF frame;
        C corner;
        QPointF delta;
        QRectF result;
    };
    // The edges opposite the dragged corner stay put: left-up by (-10, -20) moves the origin to
    // (90, 80) and grows the size to 610 by 470, so the right and bottom edges remain at 700 and
    // 550. A window already at the minimum slides instead of shrinking. Purely sideways drags
    // change nothing, except that right-down may narrow. With no corner the call is a plain move
    // under the drag limits.
    const Case cases[] = {
        {"right-down shrinks to the minimum", {0, 0, 650, 500}, C::rightDown, {-80, -80},
            {0, 0, 600, 450}},
        {"right-down grows", {0, 0, 650, 500}, C::rightDown, {10, 20}, {0, 0, 660, 520}},
        {"right-down narrows on a leftward drag", {0, 0, 700, 500}, C::rightDown, {-10, 0},
            {0, 0, 690, 500}},
        {"right-down ignores a rightward drag", {0, 0, 700, 500}, C::rightDown, {10, 0},
            {0, 0, 700, 500}},
        {"left-up at the minimum slides", {100, 100, 600, 450}, C::leftUp, {10, 10},
            {110, 110, 600, 450}},
        {"left-up grows", {100, 100, 600, 450}, C::leftUp, {-10, -20}, {90, 80, 610, 470}},
        {"right-up grows", {100, 100, 700, 500}, C::rightUp, {10, -10}, {100, 90, 710, 510}},
        {"right-up shrinks", {100, 100, 700, 500}, C::rightUp, {-10, 10}, {100, 110, 690, 490}},
        {"left-down grows", {100, 100, 700, 500}, C::leftDown, {-10, 10}, {90, 100, 710, 510}},
        {"left-down shrinks", {100, 100, 700, 500}, C::leftDown, {10, -10}, {110, 100, 690, 490}},
        {"right-up without vertical movement", {100, 100, 700, 500}, C::rightUp, {10, 0},
            {100, 100, 700, 500}},
        {"left-up without vertical movement", {100, 100, 700, 500}, C::leftUp, {-10, 0},
            {100, 100, 700, 500}},
        {"left-down without vertical movement", {100, 100, 700, 500}, C::leftDown, {-10, 0},
            {100, 100, 700, 500}},
        {"no corner moves within the board", {100, 100, 600, 450}, C::none, {5000, 0},
            {980, 100, 600, 450}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            PanelGeometry::cornerDragged(c.frame, c.corner, c.delta, minimum, area), c.result);
    }
}

// Before any configuration arrives, a classroom window of each kind shrunk
// by its corner on a 1280-point board stops at the size the program gives
// that kind, and grows to the board's scale on a larger one.
TEST(PanelGeometryTest, EachKindStopsAtItsOwnSmallestSizeWithoutAConfiguration)
{
    // The sizes are shared by the whole test program, so values left by another test would change
    // the result.
    LiveRoomViewSizeManager::shared().resetForTesting();
    using K = BaseWindowViewType;
    const struct
    {
        K kind;
        QSizeF smallest;
    } kinds[] = {
        {K::icon_w, {180, 97}},
        {K::timer_w, {320, 240}},
        {K::pdf_w, {600, 450}},
        {K::media_w, {600, 425}},
    };
    // The second board is 1.5 times as wide, so the 600 by 450 window must stop at 900 by 675
    // there.
    for (const double boardWidth : {1280.0, 1920.0}) {
        const QRectF board(0, 0, boardWidth, boardWidth * 9 / 16);
        const double scale = boardWidth / 1280;
        for (const auto &k : kinds) {
            SCOPED_TRACE(int(k.kind));
            const QSizeF minimum = PanelGeometry::minimumSize(k.kind, board);
            const QRectF large(10, 10, board.width() * 0.9, board.height() * 0.9);
            // The drag aims at a size of 1 by 1, far below each minimum, so what comes back is the
            // minimum itself with the origin unmoved at (10, 10).
            const QRectF shrunk = PanelGeometry::cornerDragged(large, CornerType::rightDown,
                QPointF(1, 1) - QPointF(large.width(), large.height()), minimum, board);
            EXPECT_EQ(shrunk, QRectF(QPointF(10, 10), k.smallest * scale));
        }
    }
}

TEST(PanelGeometryTest, MinimumSizesReportsAndWindowFrames)
{
    LiveRoomViewSizeManager::shared().resetForTesting();
    const auto &docs = LiveRoomViewSizeManager::shared().documentWindow;
    // A board 640 wide is half of 1280, so the configured minimum is halved. With no board the
    // result is a fixed 400 by 200.
    EXPECT_EQ(PanelGeometry::minimumSize(BaseWindowViewType::pdf_w, QRectF(0, 0, 640, 360)),
        QSizeF(docs.minW * 0.5, docs.minH * 0.5));
    EXPECT_EQ(
        PanelGeometry::minimumSize(BaseWindowViewType::pdf_w, std::nullopt), QSizeF(400, 200));

    // Both parts are percentages of the board's width: 64 of 1280 is 5, although 64 is a vertical
    // distance.
    EXPECT_EQ(PanelGeometry::movedPercent(QRectF(128, 64, 10, 10), 1280), QPointF(10, 5));
    // The timer's offsets come off first: 20 horizontally, and 10 plus a further 30 vertically.
    EXPECT_EQ(
        PanelGeometry::timerMovedPercent(QRectF(20 + 128, 10 + 30 + 64, 10, 10), 20, 10, 1280),
        QPointF(10, 5));

    // The content keeps 50 points free at each side and 120 above and below: 1440 - 100 = 1340 and
    // 875 - 240 = 635, starting at 25 + 120 = 145.
    EXPECT_EQ(
        PanelGeometry::liveRoomContentRect(QRectF(0, 25, 1440, 875)), QRectF(50, 145, 1340, 635));
    EXPECT_EQ(PanelGeometry::liveRoomContentRect(std::nullopt), QRectF(0, 0, 1280, 680));

    // Minimum and maximum share one height, so the window can change in width alone.
    const auto limits = PanelGeometry::liveRoomWindowLimits(1440.0, QSizeF(1440, 875));
    EXPECT_EQ(limits.minimum, QSizeF(180, 875));
    EXPECT_EQ(limits.maximum, QSizeF(1440, 875));
    const auto none = PanelGeometry::liveRoomWindowLimits(std::nullopt, std::nullopt);
    EXPECT_EQ(none.minimum, QSizeF(160, 680));
    EXPECT_EQ(none.maximum, QSizeF(1200, 680));

    // The margins are 10 at each side and 5 at the bottom, while the top takes 30 more than its 5:
    // 800 - 35 - 5 = 760.
    EXPECT_EQ(PanelGeometry::boardArea(QSizeF(1280, 800), 10, 5), QRectF(10, 35, 1260, 760));
}

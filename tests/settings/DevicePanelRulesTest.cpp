// The device panels' rules: the network grades, the enter countdown, the
// panels' heights and the in-class settings window's place.
#include "settings/model/DevicePanelRules.h"

#include <gtest/gtest.h>

using namespace DevicePanelRules;

// Lower is better: the smallest sample above zero wins, while zero and negative ones do not count.
// So {7, -1, 3} gives 3, and a list where nothing counts gives 0, just as an empty one does.
TEST(DevicePanelRules, BestOfTheSamples)
{
    const QList<std::pair<QList<int>, int>> cases {
        {{3, 2, 5}, 2},
        {{}, 0},
        {{0, 0}, 0}, // the S kit's "no quality"
        {{6, 6}, 6},
        {{6, 4}, 4},
        {{7, -1, 3}, 3},
    };
    for (const auto &[samples, best] : cases)
        EXPECT_EQ(bestQuality(samples), best);
}

// Both keep the grades 1 to 5 and differ on the rest: 6, 7, 0 and -2 are stored as 6 for the T
// kit, which bestQuality still counts as the worst grade, and as 0 for the S kit, which it skips.
TEST(DevicePanelRules, SamplesAsEachKitStoresThem)
{
    const QList<std::tuple<int, int, int>> cases {// reported, T kit, S kit
        {0, 6, 0}, {1, 1, 1}, {3, 3, 3}, {5, 5, 5}, {6, 6, 0}, {7, 6, 0}, {-2, 6, 0}};
    for (const auto &[reported, t, s] : cases) {
        EXPECT_EQ(trtcSpeedSample(reported), t) << reported;
        EXPECT_EQ(agoraLastmileSample(reported), s) << reported;
    }
}

TEST(DevicePanelRules, GradeTable)
{
    struct Case
    {
        int quality;
        GradeLook look;
        int bars;
    };
    // 6 and the out-of-range values 0 and 9 share colour, zero width and both flags; only the text
    // differs, down to its closing full stop.
    const QList<Case> cases {
        {1, {"极好", "#37CC93", 30, false, false}, 6},
        {2, {"优", "#37CC93", 27, false, false}, 6},
        {3, {"良", "#FF9500", 12, false, false}, 3},
        {4, {"差", "#FE8151", 8, false, false}, 2},
        {5, {"极差", "#FF0C00", 4, false, false}, 1},
        {6, {"不可用", "#999999", 0, true, true}, 0},
        {0, {"网络不可用.", "#999999", 0, true, true}, 0},
        {9, {"网络不可用.", "#999999", 0, true, true}, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(gradeLook(c.quality), c.look) << c.quality;
        // The rows fit one bar per 5 units of width, with a begun bar counted as lit: 27 / 5 is
        // 5.4 and lights 6, 12 lights 3, and 4 still lights 1.
        EXPECT_EQ(litBars(c.look.greenWidth), c.bars) << c.quality;
    }
}

// Started with 12: 11 at once down to 1, then the door title; never 0 or 12.
TEST(DevicePanelRules, CountdownTitles)
{
    QStringList seen;
    // The counter runs one ahead of the number shown: 12 gives the title with 11, 2 gives the one
    // with 1, and 1 gives the door title with last set, which is what ends the loop.
    int n = 12;
    for (;;) {
        const CountdownStep step = countdownStep(n);
        seen.append(step.title);
        if (step.last)
            break;
        --n;
    }
    // Eleven numbered titles and the door title. This has to hold before seen[10] is read.
    ASSERT_EQ(seen.size(), 12);
    EXPECT_EQ(seen.first(), "进入课室(11)");
    EXPECT_EQ(seen[10], "进入课室(1)");
    EXPECT_EQ(seen.last(), "进入课室 ");
    for (const QString &t : seen) {
        // The brackets matter: a bare 0 would also match the valid title with 10.
        EXPECT_FALSE(t.contains("(0)"));
        EXPECT_FALSE(t.contains("12"));
    }
}

TEST(DevicePanelRules, PanelHeights)
{
    EXPECT_EQ(settingPanelHeight(true), 581);
    EXPECT_EQ(settingPanelHeight(false), 531);
    EXPECT_EQ(kEnterPanelHeight, 620);
}

// The window's place is counted from the bottom left; flipped to a top-left
// origin it must stay inside the available area.
TEST(DevicePanelRules, SettingWindowPlaceTable)
{
    struct Case
    {
        const char *name;
        std::optional<QRect> screen, available;
        int cap, height;
        QPoint expected;
    };
    // In each row x is the screen's right edge less 480 less the cap: 1920 - 480 - 40 is 1400. The
    // plain flip gives y as 1200 - (1160 - 510 + 531) = 19, which needs no clamp; in the first row
    // 900 - 948 is -48, so the available top, 23, is used.
    const QList<Case> cases {
        // 1440 x 877 visible, menu bar 23: (960, 367) from the bottom left
        // puts the top 948 up, above the screen: clamped to the bar's edge.
        {"tall window clamped under the top bar", QRect(0, 0, 1440, 900), QRect(0, 23, 1440, 877),
            0, 581, QPoint(960, 23)},
        {"fits: the plain flip", QRect(0, 0, 1920, 1200), QRect(0, 0, 1920, 1160), 0, 531,
            QPoint(1440, 1200 - (1160 - 510 + 531))},
        {"board margin moves it left", QRect(0, 0, 1920, 1200), QRect(0, 0, 1920, 1160), 40, 531,
            QPoint(1400, 1200 - (1160 - 510 + 531))},
        {"a small screen keeps it whole", QRect(0, 0, 800, 600), QRect(0, 0, 800, 560), 0, 581,
            QPoint(320, 0)},
        {"a screen not at the origin", QRect(1920, 0, 1440, 900), QRect(1920, 23, 1440, 877), 0,
            581, QPoint(1920 + 960, 23)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(settingWindowOrigin(c.screen, c.available, c.cap, c.height), c.expected)
            << c.name;
    // With no screen known a place still comes back.
    const QPoint none = settingWindowOrigin(std::nullopt, std::nullopt, 0, 531);
    EXPECT_EQ(none.x(), 720);
    EXPECT_GE(none.y(), 0);
}

TEST(DevicePanelRules, TheSettingWindowStandsBesideTheTeachersTile)
{
    const QRect screen(0, 0, 1600, 1000);
    const QSize w(400, 531);
    struct Case
    {
        const char *name;
        QRect wanted, tile;
        QPoint expected;
    };
    // The places are tried in the order left, right, below, each 10 away from the tile. In the
    // third row the left would start at 100 - 10 - 400 = -310, off the screen, so the right is
    // taken: 100 + 180 + 10 = 290.
    const Case cases[] = {
        {"covers nothing: its own place", QRect(QPoint(1120, 0), w), QRect(50, 30, 180, 97),
            QPoint(1120, 0)},
        {"over a tile on the right: left of it", QRect(QPoint(1120, 0), w),
            QRect(1370, 30, 180, 97), QPoint(1370 - 10 - 400, 0)},
        {"no room on the left: right of it", QRect(QPoint(0, 0), w), QRect(100, 30, 180, 97),
            QPoint(290, 0)},
        {"a tile as wide as the screen: below it", QRect(QPoint(600, 0), w), QRect(0, 0, 1600, 100),
            QPoint(600, 110)},
        {"a tile filling the screen: its own place", QRect(QPoint(600, 0), w), screen,
            QPoint(600, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint at = settingWindowBesideTile(c.wanted, c.tile, screen);
        EXPECT_EQ(at, c.expected);
        // A window left at its own place may still cover the tile, as in the last row, so only a
        // moved one must clear it and fit the screen.
        if (at != c.wanted.topLeft()) {
            EXPECT_FALSE(QRect(at, w).intersects(c.tile));
            EXPECT_TRUE(screen.contains(QRect(at, w)));
        }
    }
}

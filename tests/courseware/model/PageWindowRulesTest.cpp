#include "courseware/model/PageWindowRules.h"

#include <QString>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace PageWindowRules;

TEST(PageWindowRules, RemoteFrameTable)
{
    const QRectF area(0, 0, 1000, 600);
    const QSizeF current(400, 300);
    const QSizeF minimum(180, 97);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Row
    {
        double x, y, w, h;
        std::optional<QRectF> frame;
        bool resized;
    };
    const Row rows[] = {
        // A move keeps the size; a negative y becomes 0.
        {10, -5, 0, 0, QRectF(100, 0, 400, 300), false},
        // x = -50 %, w = 30 %: 300 wide, x = 20 - 300.
        {-50, 0, 30, 20, QRectF(-280, 0, 300, 200), true},
        // Past the right and bottom: half of the window stays inside.
        {95, 58, 0, 0, QRectF(800, 450, 400, 300), false},
        // Sizes within (0, 100] % and never below the kind's minimum.
        {0, 0, 500, 500, QRectF(0, 0, 1000, 1000), true},
        {0, 0, 1, 1, QRectF(0, 0, 180, 97), true},
        // Values that are not finite are ignored.
        {nan, 0, 0, 0, std::nullopt, false},
        {0, inf, 0, 0, std::nullopt, false},
        {0, 0, nan, 10, std::nullopt, false},
        {0, 0, 10, -inf, std::nullopt, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4")
                         .arg(row.x)
                         .arg(row.y)
                         .arg(row.w)
                         .arg(row.h)
                         .toStdString());
        const auto p = remoteFrame(row.x, row.y, row.w, row.h, area, current, minimum);
        ASSERT_EQ(p.has_value(), row.frame.has_value());
        if (!p)
            continue;
        EXPECT_EQ(p->frame, *row.frame);
        EXPECT_EQ(p->resized, row.resized);
    }
}

TEST(PageWindowRules, TypedPageTable)
{
    struct Row
    {
        QString text;
        int total;
        std::optional<int> page;
    };
    const Row rows[] = {
        {"0", 10, 0},
        {"1", 10, 0},
        {"7", 10, 6},
        {"10", 10, 9},
        {"99", 10, 9},
        {"99999999999999999999", 10, std::nullopt},
        {"", 10, std::nullopt},
        {"x", 10, std::nullopt},
        // Without pages there is nothing to type (never -1).
        {"3", 0, std::nullopt},
        {"1", 1, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(typedPage(row.text, row.total), row.page);
    }
}

TEST(PageWindowRules, PageNumbers)
{
    EXPECT_TRUE(acceptsPageNumber(0));
    EXPECT_TRUE(acceptsPageNumber(2147483647u));
    EXPECT_FALSE(acceptsPageNumber(2147483648u));
    EXPECT_FALSE(acceptsPageNumber(4294967295u));
}

TEST(PageWindowRules, PageFit)
{
    // Taller than the canvas at its width: the page scrolls.
    auto tall = pageFit(QSizeF(100, 200), 400, 300);
    ASSERT_TRUE(tall);
    EXPECT_DOUBLE_EQ(tall->scrollBaseHeight, 800);
    EXPECT_DOUBLE_EQ(tall->imageHeight, 800);
    // Wider: the canvas keeps its height.
    auto wide = pageFit(QSizeF(400, 100), 400, 300);
    ASSERT_TRUE(wide);
    EXPECT_DOUBLE_EQ(wide->scrollBaseHeight, 300);
    EXPECT_DOUBLE_EQ(wide->imageHeight, 100);
    // No fit for an image without width or height.
    EXPECT_FALSE(pageFit(QSizeF(0, 100), 400, 300));
    EXPECT_FALSE(pageFit(QSizeF(100, 0), 400, 300));
}

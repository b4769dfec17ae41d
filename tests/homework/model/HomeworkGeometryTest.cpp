#include "homework/model/HomeworkGeometry.h"

#include <cmath>

#include <gtest/gtest.h>

using namespace HomeworkGeometry;

// A window kept inside the classroom area (1000 x 600 here).
TEST(HomeworkGeometryTest, ClampFrame)
{
    const QSizeF area(1000, 600);
    const std::pair<QRectF, QRectF> rows[] = {
        {{100, 100, 300, 200}, {100, 100, 300, 200}},
        {{-290, 50, 300, 200}, {-280, 50, 300, 200}}, // 20 points stay at the left
        {{-280, 50, 300, 200}, {-280, 50, 300, 200}},
        {{900, 50, 300, 200}, {850, 50, 300, 200}}, // half inside at the right
        {{850, 50, 300, 200}, {850, 50, 300, 200}}, {{100, -10, 300, 200}, {100, 0, 300, 200}},
        {{100, 550, 300, 200}, {100, 500, 300, 200}}, // half inside at the bottom
    };
    for (const auto &[in, out] : rows)
        EXPECT_EQ(clampFrame(in, area), out) << in.x() << "," << in.y();
}

// Placing from percentages of the area's width, the vertical ones too.
TEST(HomeworkGeometryTest, PlaceFromPercent)
{
    const QSizeF current(600, 450);
    struct Row
    {
        double x, y, w, h;
        std::optional<QRectF> frame;
    };
    const Row rows[] = {
        {10, 20, 0, 0, QRectF(192, 384, 600, 450)},
        {10, -20, 0, 0, QRectF(192, 0, 600, 450)},
        {0, 0, 50, 25, QRectF(0, 0, 960, 480)},
        {0, 0, 50, 0, QRectF(0, 0, 600, 450)}, // a size needs both
        {double(NAN), 0, 0, 0, std::nullopt},
        {0, double(INFINITY), 0, 0, std::nullopt},
    };
    for (const Row &r : rows)
        EXPECT_EQ(placeFromPercent(r.x, r.y, r.w, r.h, 1920, current), r.frame) << r.x << r.y;
    EXPECT_FALSE(placeFromPercent(1, 1, 0, 0, 0, current));
}

TEST(HomeworkGeometryTest, WindowSizeScalesWithTheArea)
{
    EXPECT_EQ(windowSize(1920, QSizeF(600, 450)), QSizeF(900, 675));
    EXPECT_EQ(windowSize(1280, QSizeF(600, 450)), QSizeF(600, 450));
}

// The summary grid: eight a row, rows 50 apart, the content height from
// n * 50 / 8 in whole numbers.
TEST(HomeworkGeometryTest, SheetGrid)
{
    const std::pair<int, int> heights[] = {{0, 50}, {1, 56}, {8, 100}, {9, 106}, {16, 150}};
    for (const auto &[n, h] : heights)
        EXPECT_EQ(sheetContentHeight(n), h) << n;
    EXPECT_EQ(sheetButtonFrame(0, 640), QRectF(0, 10, 40, 40));
    EXPECT_EQ(sheetButtonFrame(8, 640), QRectF(0, 60, 40, 40));
    EXPECT_NEAR(sheetButtonFrame(7, 640).x(), 600, 1e-9);
    EXPECT_NEAR(sheetButtonFrame(1, 640).x(), 320.0 / 7 + 40, 1e-9);
    EXPECT_LT(sheetButtonFrame(1, 300).x(), 40); // narrow: the buttons overlap
}

// The page a typed number stands for among 5 pages.
TEST(HomeworkGeometryTest, TypedPage)
{
    const std::pair<const char *, std::optional<qint64>> rows[] = {
        {"9", 4},
        {"5", 4},
        {"0", 0},
        {"3", 2},
        {"1", 0},
        {"12", 4},
        {"", std::nullopt},
        {"x", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto &[text, page] : rows)
        EXPECT_EQ(typedPage(QString::fromUtf8(text), 5), page) << text;
}

TEST(HomeworkGeometryTest, AnswerText)
{
    const std::pair<QStringList, const char *> rows[] = {
        {{"C"}, "C"},
        {{"C", "A"}, "A#C"},
        {{"D", "B", "D", "A"}, "A#B#D"},
        {{}, ""},
    };
    for (const auto &[chosen, text] : rows)
        EXPECT_EQ(answerText(chosen), QString::fromUtf8(text));
}

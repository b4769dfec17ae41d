#include "messaging/chatlist/FileUploadCirleProgressV.h"
#include "TestSupport.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

TEST(FileUploadCirleProgressVTest, TheArcsAnglesFollowTheFraction)
{
    const struct
    {
        double progress;
        double end;
    } cases[] = {{0, -M_PI_2}, {0.25, 0}, {0.5, M_PI_2}, {0.75, M_PI}, {1, 3 * M_PI_2}};
    FileUploadCirleProgressV ring(QRect(20, 30, 40, 40));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.progress);
        ring.progress = c.progress;
        const FileUploadCirleProgressV::Shapes s = ring.layoutShapes();
        EXPECT_DOUBLE_EQ(s.startAngle, -M_PI_2);
        EXPECT_NEAR(s.endAngle, c.end, 1e-12);
        EXPECT_TRUE(s.clockwise);
    }
    // 1-point inset: circles of 38 points in a 40-point ring.
    const FileUploadCirleProgressV::Shapes s = ring.layoutShapes();
    EXPECT_EQ(s.frame, QRectF(1, 1, 38, 38));
    EXPECT_EQ(s.ellipse, QRectF(0, 0, 38, 38));
    EXPECT_EQ(s.radius, 19);
    // A ring that is not square: an ellipse, and an arc of half the width.
    FileUploadCirleProgressV wide(QRect(0, 0, 60, 40));
    const FileUploadCirleProgressV::Shapes w = wide.layoutShapes();
    EXPECT_EQ(w.ellipse, QRectF(0, 0, 58, 38));
    EXPECT_EQ(w.radius, 29);
    EXPECT_EQ(w.centre, QPointF(29, 19));
}

TEST(FileUploadCirleProgressVTest, ChangesReachTheDrawingOnlyAtTheNextRepaint)
{
    FileUploadCirleProgressV ring(QRect(0, 0, 40, 40));
    ring.show();
    ring.grab();
    EXPECT_EQ(ring.shapes().backStroke, QColor(Qt::green));
    EXPECT_EQ(ring.shapes().foreStroke, QColor(Qt::gray));
    ring.progress = 0.5;
    ring.mainColor = Qt::blue;
    ring.forgroundColor = Qt::red;
    EXPECT_NEAR(ring.shapes().endAngle, -M_PI_2, 1e-12);
    EXPECT_EQ(ring.shapes().backStroke, QColor(Qt::green));
    ring.grab();
    EXPECT_NEAR(ring.shapes().endAngle, M_PI_2, 1e-12);
    EXPECT_EQ(ring.shapes().backStroke, QColor(Qt::blue));
    EXPECT_EQ(ring.shapes().foreStroke, QColor(Qt::red));
}

TEST(FileUploadCirleProgressVTest, TheCircleShowsThroughFromTheBottomCounterClockwise)
{
    // The arc runs clockwise from the bottom to the fraction's angle, counted
    // counter-clockwise from the right: the green circle beneath shows
    // through from the bottom, counter-clockwise, as the fraction grows.
    enum Quarter { lowerRight, upperRight, upperLeft, lowerLeft };
    // Points on the 38-point circle, halfway through each quarter.
    const QPoint at[] = {{33, 33}, {33, 6}, {6, 6}, {6, 33}};
    const struct
    {
        double progress;
        std::vector<Quarter> uncovered;
    } cases[] = {{0.25, {lowerRight}}, {0.5, {lowerRight, upperRight}},
        {0.75, {lowerRight, upperRight, upperLeft}}};
    FileUploadCirleProgressV ring(QRect(0, 0, 40, 40));
    ring.show();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.progress);
        ring.progress = c.progress;
        const QImage shot = ring.grab().toImage();
        for (Quarter q : {lowerRight, upperRight, upperLeft, lowerLeft}) {
            SCOPED_TRACE(q);
            const QColor pixel = shot.pixelColor(at[q]);
            const bool green
                = pixel.green() > pixel.red() + 80 && pixel.green() > pixel.blue() + 80;
            const bool uncovered
                = std::find(c.uncovered.begin(), c.uncovered.end(), q) != c.uncovered.end();
            EXPECT_EQ(green, uncovered) << pixel.name().toStdString();
        }
    }
}

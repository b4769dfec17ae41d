/*
 * Lays out the music view at two sizes and checks where the disc, the picture and the arm end up,
 * and that the picture is cut round.
 */
#include "players/MusicPlayerView.h"

#include <gtest/gtest.h>

TEST(MusicPlayerView, DiscCentredPictureInItsMiddleArmAboveToTheRight)
{
    // The second size is odd and narrow: half of 301 is 150.5, so whole-pixel positions can miss
    // the exact centre, which the tolerance of 1 allows for.
    for (const QSize size : {QSize(600, 500), QSize(301, 700)}) {
        MusicPlayerView view;
        view.resize(size);
        view.show();
        const QPointF centre(size.width() / 2.0, size.height() / 2.0);
        const QRect disc = view.diskView()->geometry();
        EXPECT_EQ(disc.size(), QSize(296, 296));
        EXPECT_NEAR(QRectF(disc).center().x(), centre.x(), 1);
        EXPECT_NEAR(QRectF(disc).center().y(), centre.y(), 1);
        EXPECT_EQ(view.centerImgView()->parentWidget(), view.diskView());
        // Measured inside the disc, its parent, so the middle is 296 / 2 = 148 at any window size.
        EXPECT_EQ(QRectF(view.centerImgView()->geometry()).center(), QPointF(148, 148));
        EXPECT_EQ(view.centerImgView()->geometry().size(), QSize(200, 200));
        const QRectF needle(view.needleView()->geometry());
        EXPECT_EQ(needle.size(), QSizeF(175, 124));
        EXPECT_NEAR(needle.center().x(), centre.x() + 60, 1);
        EXPECT_NEAR(needle.center().y(), centre.y() - 150, 1);
        // The arm lies over the disc.
        const auto kids = view.children();
        // Qt paints later siblings over earlier ones, so a higher index means on top.
        EXPECT_GT(kids.indexOf(view.needleView()), kids.indexOf(view.diskView()));
        // The middle picture is a circle: its corners are clear.
        const QImage picture = view.centerImgView()->pixmap().toImage();
        // The point (2, 2) is about 139 pixels from the middle of the picture, well outside a
        // circle of radius 100.
        EXPECT_EQ(qAlpha(picture.pixel(2, 2)), 0);
        EXPECT_GT(qAlpha(picture.pixel(100, 100)), 0);
    }
}

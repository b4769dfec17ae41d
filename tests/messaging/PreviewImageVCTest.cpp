/*
 * Drives the picture preview through direct calls: tool numbers go to smallFuctionAction (10
 * resets the zoom, 11 enlarges, 12 shrinks, 13 turns) and to skipToAnotherOne (10 goes back, 11
 * forward), so the same number means different things in the two. Where pictures are needed, a
 * test fills imageElemArr and currentImageItem first and then calls loadCurrentImage. Notices are
 * read from the one shared DJTipHUD, so it is dismissed before a step whose notice matters. The
 * last test opens real preview windows and works on a stored QSettings key.
 */
#include "messaging/preview/PreviewImageVC.h"
#include "TestSupport.h"
#include "app/notices/DJTipHUD.h"
#include "messaging/preview/PreviewImageView.h"
#include "messaging/preview/PreviewImageWC.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// A chat's pictures, each a local file of its own colour.
struct Pictures
{
    explicit Pictures(int n)
    {
        // Each width differs by one, so a test can tell by width alone which picture is shown: 41
        // is index 1, 42 is index 2. The hue grows by 60 and has to stay below 360, which allows
        // up to six pictures.
        for (int i = 0; i < n; ++i) {
            const QString path = dir.filePath(QString("p%1.png").arg(i));
            QImage image(40 + i, 30, QImage::Format_RGB32);
            image.fill(QColor::fromHsv(i * 60, 200, 200));
            image.save(path);
            V2TIMImageElem elem;
            elem.path = path;
            list.append(IndexTimImageElem {i, std::make_shared<CountableImageElem>(elem)});
        }
    }
    // Deletes its files when it goes, so Pictures has to live as long as a preview may still load
    // from it.
    QTemporaryDir dir;
    QList<IndexTimImageElem> list;
};

// Empty when nothing is displayed, so a text left in the label by an earlier notice does not
// count.
QString notice()
{
    return DJTipHUD::instance()->displaying() ? DJTipHUD::instance()->label()->text() : QString();
}

} // namespace

TEST(PreviewImageVCTest, ZoomStepsStopAtTheirLimitsAndShowTheScrollersAboveOne)
{
    PreviewImageVC vc;
    vc.resize(600, 400);
    vc.show();
    // Steps of 0.4 from 1.0 reach 5.0 at the tenth call; the repeated 5.0 is the eleventh, which
    // has to stay at the limit.
    const double in[] = {1.4, 1.8, 2.2, 2.6, 3.0, 3.4, 3.8, 4.2, 4.6, 5.0, 5.0};
    for (double expected : in) {
        vc.smallFuctionAction(11);
        EXPECT_NEAR(vc.scaleRate, expected, 1e-9);
        EXPECT_TRUE(vc.scrollersShown());
    }
    vc.smallFuctionAction(10);
    // Compared exactly: the reset has to give 1.0 itself, not a sum of steps that comes close to
    // it.
    EXPECT_EQ(vc.scaleRate, 1.0);
    EXPECT_FALSE(vc.scrollersShown());
    vc.smallFuctionAction(12);
    EXPECT_NEAR(vc.scaleRate, 0.6, 1e-9);
    vc.smallFuctionAction(12);
    EXPECT_NEAR(vc.scaleRate, 0.2, 1e-9);
    // A third step down from 1.0 would give -0.2; the rate stays at 0.2 instead.
    vc.smallFuctionAction(12);
    EXPECT_NEAR(vc.scaleRate, 0.2, 1e-9);
    // At 0.2 zooming in to 0.6 leaves the scrollers hidden; 1.4 shows them.
    vc.smallFuctionAction(11);
    EXPECT_FALSE(vc.scrollersShown());
    vc.smallFuctionAction(11);
    vc.smallFuctionAction(11);
    EXPECT_NEAR(vc.scaleRate, 1.4, 1e-9);
    EXPECT_TRUE(vc.scrollersShown());
    vc.smallFuctionAction(99); // no such tool
    EXPECT_NEAR(vc.scaleRate, 1.4, 1e-9);
}

TEST(PreviewImageVCTest, BelowOneThePictureIsCentredOnTheWholeArea)
{
    PreviewImageVC vc;
    vc.resize(600, 400);
    vc.show();
    const QSize area = vc.scrollBackView()->size();
    vc.scaleRate = 0.6;
    vc.applyScale();
    // Below 1 the document keeps the full width of the area and only its height shrinks, while the
    // picture shrinks both ways.
    EXPECT_EQ(vc.documentSize(), QSize(area.width(), int(area.height() * 0.6)));
    const QRect image = vc.contentImageV()->geometry();
    EXPECT_NEAR(image.width(), area.width() * 0.6, 1);
    // The tolerance of 1 covers whole-number geometry: a QRect from 0 with width 600 has its
    // centre at 299, not at 300.
    EXPECT_NEAR(image.center().x(), area.width() / 2.0, 1);
    EXPECT_NEAR(image.center().y(), area.height() / 2.0, 1);
    // Writing scaleRate alone is not enough here: applyScale turns the rate into geometry. Above 1
    // the picture fills the document from its origin, with no centring.
    vc.scaleRate = 2;
    vc.applyScale();
    EXPECT_EQ(vc.documentSize(), QSize(area.width() * 2, area.height() * 2));
    EXPECT_EQ(vc.contentImageV()->geometry(), QRect(0, 0, area.width() * 2, area.height() * 2));
}

TEST(PreviewImageVCTest, EachTurnIsAQuarterFurtherAndAMoveStartsUpright)
{
    Pictures pictures(3);
    PreviewImageVC vc;
    vc.resize(600, 400);
    vc.show();
    vc.imageElemArr = pictures.list;
    vc.currentImageItem = pictures.list[1];
    vc.loadCurrentImage();
    EXPECT_EQ(vc.contentImageV()->image().width(), 41); // the local file, at once
    // Turns add up and are not wrapped: the fourth gives -2π, not 0, although the picture looks
    // upright again.
    const double turns[] = {-M_PI_2, -M_PI, -3 * M_PI_2, -2 * M_PI};
    for (double angle : turns) {
        vc.smallFuctionAction(13);
        EXPECT_NEAR(vc.contentImageV()->rotation(), angle, 1e-9);
    }
    // Zoomed in before the move, so that the return to 1.0 and the hidden scrollers can be put
    // down to the move.
    vc.smallFuctionAction(11);
    vc.skipToAnotherOne(11);
    EXPECT_EQ(vc.currentImageItem->index, 2);
    EXPECT_EQ(vc.contentImageV()->image().width(), 42);
    EXPECT_EQ(vc.scaleRate, 1.0);
    EXPECT_FALSE(vc.scrollersShown());
    EXPECT_NEAR(vc.contentImageV()->rotation(), 0, 1e-9);
    // Counts from upright again: -π/2, where a turn carried over from the previous picture would
    // give -5π/2.
    vc.smallFuctionAction(13);
    EXPECT_NEAR(vc.contentImageV()->rotation(), -M_PI_2, 1e-9);
}

TEST(PreviewImageVCTest, PreviousAndNextStopAtTheEndsWithANotice)
{
    Pictures pictures(3);
    PreviewImageVC vc;
    vc.resize(600, 400);
    vc.show();
    vc.imageElemArr = pictures.list;
    vc.currentImageItem = pictures.list[0];
    vc.loadCurrentImage();
    // A zoom and a turn that differ from the starting values, so that a refused move which reset
    // them would show.
    vc.smallFuctionAction(11);
    vc.smallFuctionAction(13);
    DJTipHUD::dismiss();
    vc.skipToAnotherOne(10);
    EXPECT_EQ(notice(), "已经是第一张图片了");
    // The picture, its zoom and its turn stay.
    EXPECT_EQ(vc.currentImageItem->index, 0);
    EXPECT_NEAR(vc.scaleRate, 1.4, 1e-9);
    EXPECT_NEAR(vc.contentImageV()->rotation(), -M_PI_2, 1e-9);
    DJTipHUD::dismiss();
    vc.skipToAnotherOne(11);
    vc.skipToAnotherOne(11);
    EXPECT_EQ(vc.currentImageItem->index, 2);
    vc.skipToAnotherOne(11);
    EXPECT_EQ(notice(), "已经是最后一张图片了");
    EXPECT_EQ(vc.currentImageItem->index, 2);
    vc.skipToAnotherOne(10);
    EXPECT_EQ(vc.currentImageItem->index, 1);
    EXPECT_EQ(vc.contentImageV()->image().width(), 41);
    DJTipHUD::dismiss();
    // Without a list: next shows the notice; without an item nothing happens.
    PreviewImageVC alone;
    alone.show();
    // Index 1 would have neighbours in the full list, but this preview was given no list, so next
    // counts as the end.
    alone.currentImageItem = pictures.list[1];
    alone.skipToAnotherOne(11);
    EXPECT_EQ(notice(), "已经是最后一张图片了");
    DJTipHUD::dismiss();
    alone.currentImageItem.reset();
    alone.skipToAnotherOne(10);
    EXPECT_TRUE(notice().isEmpty());
}

TEST(PreviewImageVCTest, APictureWithoutItsFileAndWithoutADownloadShowsTheBrokenPicture)
{
    // Two opposite cases: this one has only a local path, the other only a large picture to
    // download.
    V2TIMImageElem gone;
    gone.path = "/nonexistent/p.png";
    V2TIMImageElem remote;
    auto large = std::make_shared<V2TIMImage>();
    large->type = V2TIM_IMAGE_TYPE_LARGE;
    large->url = "nowhere://pictures/none.png"; // no such scheme: the load fails
    remote.imageList = {large};
    PreviewImageVC vc;
    vc.currentImageItem = IndexTimImageElem {0, std::make_shared<CountableImageElem>(remote)};
    vc.loadCurrentImage();
    ASSERT_TRUE(waitUntil([&] { return !vc.contentImageV()->image().isNull(); }));
    // An item without its picture element changes nothing.
    const QImage shown = vc.contentImageV()->image();
    // This element wraps no picture at all, unlike the two above.
    vc.currentImageItem = IndexTimImageElem {0, std::make_shared<CountableImageElem>()};
    vc.loadCurrentImage();
    EXPECT_EQ(vc.contentImageV()->image(), shown);
    // A file that cannot be read and no large picture: the picture stays.
    vc.currentImageItem = IndexTimImageElem {0, std::make_shared<CountableImageElem>(gone)};
    vc.loadCurrentImage();
    // Lets anything still queued run first; otherwise the comparison could pass before a late
    // change arrives.
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_EQ(vc.contentImageV()->image(), shown);
}

TEST(PreviewImageVCTest, OnePreviewWindowAtATimeItsFrameKept)
{
    Pictures pictures(2);
    // A frame stored by an earlier run would decide the size of the first window and upset the
    // checks on width and height.
    QSettings().remove("preImageWindow");
    auto open = [&](int i) {
        auto *wc = new PreviewImageWC;
        auto *vc = new PreviewImageVC;
        vc->imageElemArr = pictures.list;
        vc->currentImageItem = pictures.list[i];
        vc->loadCurrentImage();
        wc->relateContentVC = vc;
        wc->showWindow();
        // Makes the controller a child of its window, so Qt deletes it together with the window.
        wc->setParent(wc->window());
        return wc->window();
    };
    // QPointer turns null when the window is destroyed, so waiting for it below proves that the
    // first window was deleted and not merely hidden.
    QPointer<PreviewImageWindow> first = open(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(PreviewImageWindow::openWindows().size(), 1);
    EXPECT_GE(first->width(), 600);
    EXPECT_LE(first->height(), 680);
    QPointer<PreviewImageWindow> second = open(1);
    ASSERT_TRUE(waitUntil([&] { return !first; }));
    EXPECT_EQ(PreviewImageWindow::openWindows(), QList<PreviewImageWindow *> {second.data()});
    second->close();
    EXPECT_FALSE(QSettings().value("preImageWindow").toByteArray().isEmpty());
    EXPECT_TRUE(PreviewImageWindow::openWindows().isEmpty());
}

/*
 * Checks a tab item alone and inside the left bar, through what a user would see: the icon shown,
 * the title colour, the pixels of the avatar and the menu that opens. The item picks its icon from
 * three things together, the normal image, the alternate image and the state, so the first test
 * changes them one at a time and looks after each step. The other tests send mouse events and
 * compare grabbed pixels or widget geometry.
 */
#include "app/shell/TabItemView.h"
#include "app/controls/CloseButton.h"
#include "app/controls/MenuCloseButton.h"
#include "app/shell/LeftBar.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each call builds a new icon with its own cacheKey(), and a copy of a QIcon keeps the key.
// Comparing keys therefore tells which icon the item shows, without looking at pixels.
QIcon solid(Qt::GlobalColor colour)
{
    QPixmap p(30, 30);
    p.fill(colour);
    return QIcon(p);
}

TEST(TabItemViewTest, StateDecidesTheIconAndLook)
{
    TabItemView item;
    const QIcon normal = solid(Qt::gray);
    const QIcon selected = solid(Qt::white);
    item.setImage(normal);
    EXPECT_EQ(item.shownIcon().cacheKey(), normal.cacheKey());

    // Selected without an alternate image: the normal image, selected colours.
    item.state = 1;
    // The state is assigned as a plain member, so updateState() follows each assignment before the
    // look is checked.
    item.updateState();
    EXPECT_EQ(item.shownIcon().cacheKey(), normal.cacheKey());
    EXPECT_EQ(item.titleLabel()->palette().color(QPalette::WindowText), QColor(Qt::white));
    // No updateState() follows here: setting the alternate image on a selected item has to change
    // the icon by itself.
    item.setAlternateImage(selected);
    EXPECT_EQ(item.shownIcon().cacheKey(), selected.cacheKey());

    // A new image while selected waits until the state returns to 0.
    const QIcon replaced = solid(Qt::red);
    item.setImage(replaced);
    EXPECT_EQ(item.shownIcon().cacheKey(), selected.cacheKey());
    item.state = 0;
    item.updateState();
    EXPECT_EQ(item.shownIcon().cacheKey(), replaced.cacheKey());
    EXPECT_EQ(item.titleLabel()->palette().color(QPalette::WindowText), QColor(168, 171, 178));

    // No title: an empty label, the cell stays 70 x 60.
    item.setTitle(std::nullopt);
    EXPECT_TRUE(item.titleLabel()->text().isEmpty());
    EXPECT_EQ(item.size(), QSize(70, 60));
}

TEST(TabItemViewTest, ClickRunsTheActionOnlyWhenSet)
{
    TabItemView item;
    item.show();
    // Clicking before an action is assigned shows that the item copes with a missing one.
    QTest::mouseClick(&item, Qt::LeftButton); // no action: nothing
    int clicks = 0;
    item.action = [&](TabItemView &sender) {
        EXPECT_EQ(&sender, &item);
        ++clicks;
    };
    QTest::mouseClick(&item, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

TEST(TabItemViewTest, TheAvatarIsClippedToACircle)
{
    LeftBar bar;
    bar.resize(70, 670);
    auto *head = new TabItemView;
    bar.placeHeadItem(head);
    bar.show();
    // Takes coordinates on a 30 x 30 icon and scales them to the grabbed image, which is larger on
    // a high-density screen: in a 60-pixel grab, x = 28 reads column 56.
    const auto colourAt = [&](int x, int y) {
        const QImage icon = head->imageView()->grab().toImage();
        return QColor(icon.pixel(x * icon.width() / 30, y * icon.height() / 30));
    };
    head->setImage(solid(Qt::red));
    EXPECT_EQ(colourAt(15, 15), QColor(Qt::red));
    // In a circle of radius 15 around (15, 15), the point (1, 1) lies about 19.8 away and (28, 28)
    // about 18.4, so both fall outside.
    EXPECT_NE(colourAt(1, 1), QColor(Qt::red)); // the corner is outside the circle
    EXPECT_NE(colourAt(28, 28), QColor(Qt::red));

    // A downloaded avatar set on the icon itself is clipped as well.
    QPixmap photo(120, 120);
    photo.fill(Qt::blue);
    head->imageView()->setPixmap(photo);
    EXPECT_EQ(colourAt(15, 15), QColor(Qt::blue));
    EXPECT_NE(colourAt(1, 1), QColor(Qt::blue));
}

TEST(TabItemViewTest, SettingsButtonOpensTheSameMenuOnEitherClick)
{
    LeftBar bar;
    bar.show();
    MenuCloseButton *settings = bar.systemSettingBtn();
    // The top edges work out as 635 for this button and 602 for the device button, 13 pixels of
    // gap above it. The bar is not resized here, so 670 is its own starting height.
    EXPECT_EQ(settings->geometry(), QRect(25, 670 - 15 - 20, 20, 20));
    EXPECT_EQ(bar.deviceSettingBtn()->geometry(), QRect(25, 670 - 15 - 20 - 13 - 20, 20, 20));
    QTest::mouseClick(settings, Qt::LeftButton);
    ASSERT_EQ(settings->lastMenu(), bar.leftMenu());
    bar.leftMenu()->hide();
    // QTest::mouseClick on a widget sends mouse events only, so the context menu event of a right
    // click is built by hand, with the same point in widget and global coordinates.
    QContextMenuEvent right(
        QContextMenuEvent::Mouse, QPoint(5, 5), settings->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(settings, &right);
    EXPECT_EQ(settings->lastMenu(), bar.leftMenu());
    // Still two entries after the second opening, so opening the menu again adds no duplicates.
    EXPECT_EQ(bar.leftMenu()->actions().size(), 2);
    bar.leftMenu()->hide();
}

} // namespace

/*
 * Checks the sticker grid, the layout of its cells and the picker card around it. A click in the
 * grid reaches the adapter, which reports the item through myClosure; in the picker a choice goes
 * on to the delegate's sendFace and closes the picker. Tests use real mouse clicks where position
 * matters and call didSelectItem where only the choice does.
 */
#include "TestSupport.h"
#include "messaging/stickers/StickerCollectionV.h"
#include "messaging/stickers/StickerGridViewAdapter.h"
#include "messaging/stickers/StickerListsView.h"

#include <QListView>
#include <QTest>
#include <gtest/gtest.h>

TEST(StickerGridTest, TheGridOffersTheSetInOrderAndEveryClickReports)
{
    StickerCollectionV grid;
    grid.resize(370, 280);
    grid.show();
    StickerGridViewAdapter adapter(grid.collectV());
    // Filling items does not tell the view; reloadData has to follow, here and after clear below.
    adapter.items = kvxStickerList();
    adapter.reloadData();
    ASSERT_EQ(adapter.rowCount(), 24);
    // An item is a list of name and key pairs, here with one pair. The round brackets keep the
    // commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(adapter.items[7], (StickerItem {{"加油", "kvx-comeon"}}));
    EXPECT_EQ(adapter.items[0], (StickerItem {{"100分", "kvx-100"}}));
    EXPECT_EQ(adapter.items[23], (StickerItem {{"yes-sir", "kvx-yesSir"}}));
    EXPECT_EQ(adapter.index(4).data(StickerGridViewAdapter::NameRole).toString(), "嗨");

    // Without a callback a click only selects.
    QListView *view = grid.collectV();
    ASSERT_TRUE(waitForQueuedWork()); // the view's delayed layout
    // The rectangle is in viewport coordinates, so the clicks go to the viewport and not to the
    // view.
    const QRect second = view->visualRect(adapter.index(1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(view->currentIndex().row(), 1);
    QList<StickerItem> picked;
    adapter.myClosure = [&](const StickerItem &s) { picked.append(s); };
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second.center());
    // The same cell again: a click on the item already selected still reports, which makes two.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second.center());
    ASSERT_EQ(picked.size(), 2);
    EXPECT_EQ(picked[1], (StickerItem {{"白眼", "kvx-hate"}}));
    // A cell lays its picture above a 20-point name line.
    EXPECT_EQ(StickerCellView::iconRect(QRect(0, 0, 60, 70)), QRect(5, 5, 50, 45));
    // In a cell 70 high the name takes the last 20, from 50 on. The picture gets 70 - 20 - 5 = 45
    // in height and 60 - 2 * 5 = 50 in width.
    EXPECT_EQ(StickerCellView::nameRect(QRect(0, 0, 60, 70)), QRect(0, 50, 60, 20));
    // A missing picture: an empty picture beside its name.
    EXPECT_TRUE(StickerCellView::stickerImage("no-such-sticker").isNull());
    // Makes the cells paint once; the result is not compared.
    grid.grab();

    adapter.items.clear();
    adapter.reloadData();
    EXPECT_EQ(adapter.rowCount(), 0);
    // Row 0 no longer exists, so nothing is reported and the count stays at 2.
    adapter.didSelectItem(0);
    EXPECT_EQ(picked.size(), 2);
}

TEST(StickerGridTest, ThePickerClosesAfterAChoiceOrAClickOutsideItsCard)
{
    // Declared before the picker, so it outlives the picker that points to it.
    struct Owner : StickerListViewProtocol
    {
        void sendFace(const StickerItem &s) override { sent.append(s); }
        QList<StickerItem> sent;
    } owner;
    QWidget host;
    host.resize(600, 700);
    host.show();
    StickerListsView picker(host.rect(), &host);
    picker.delegate = &owner;
    picker.show();
    EXPECT_EQ(picker.kvxStickers.size(), 24);
    picker.adapter()->didSelectItem(3);
    EXPECT_FALSE(picker.isShown());
    ASSERT_EQ(owner.sent.size(), 1);
    EXPECT_EQ(owner.sent[0].first().first, "哈哈");
    picker.show();
    // Outside the card, which in a view of 600 by 700 covers x 10 to 380 and y 160 to 500.
    QTest::mouseClick(&picker, Qt::LeftButton, {}, QPoint(590, 690));
    EXPECT_FALSE(picker.isShown());
    picker.show();
    // Just inside the card's corner, above the grid that starts 10 lower, so the click hits the
    // card itself.
    QTest::mouseClick(
        &picker, Qt::LeftButton, {}, picker.contentBgV()->geometry().topLeft() + QPoint(2, 2));
    EXPECT_TRUE(picker.isShown());
    EXPECT_EQ(owner.sent.size(), 1);
}

TEST(StickerGridTest, TheCardSitsLowerLeftWithTheGridAboveTheSetsTab)
{
    struct Case
    {
        QSize picker;
        QRect card;
    } cases[] = {
        {{600, 700}, {10, 160, 370, 340}}, // 200 above the bottom, at most 370 wide
        {{300, 600}, {10, 60, 290, 340}}, // a narrow view: the card narrows with it
    };
    // The top follows from the height: 700 - 200 - 340 = 160 and 600 - 200 - 340 = 60. A width of
    // 300 leaves 300 - 10 = 290 for the card.
    for (const Case &c : cases) {
        QWidget host;
        host.resize(c.picker);
        StickerListsView picker(host.rect(), &host);
        picker.show();
        EXPECT_EQ(picker.contentBgV()->geometry(), c.card) << c.picker.width();
        // The grid spans the card from 10 below its top to 40 above its bottom.
        EXPECT_EQ(picker.kvxStickerGridV()->geometry(), QRect(0, 10, c.card.width(), 290));
        // The grid ends at 300, which leaves a strip of 40 in the card; the tab is 30 high and has
        // 5 above and below.
        EXPECT_EQ(picker.indexBtn()->geometry(), QRect(10, 305, 60, 30));
    }
    // The set's tab does nothing.
    QWidget host;
    host.resize(600, 700);
    StickerListsView picker(host.rect(), &host);
    picker.show();
    QTest::mouseClick(picker.indexBtn(), Qt::LeftButton);
    EXPECT_TRUE(picker.isShown());
}

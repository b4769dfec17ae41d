/*
 * Checks a conversation row's cell in two stages: first the content derived from a row, then the
 * pixels painted for it. The first test passes small row variations through the static
 * refreshContent and compares the returned fields, so it needs no widget. The second paints a row
 * into an image and looks for red where the badge and the mention mark belong.
 */
#include "messaging/conversations/MessageListCellView.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

TEST(MessageListCellViewTest, ContentFollowsTheRow)
{
    // Read once and used both to build the "today" row and as the clock given to refreshContent,
    // so the two agree on the day even if midnight passes during the run.
    const QDateTime now = QDateTime::currentDateTime();
    struct Case
    {
        const char *what;
        std::function<void(MessageListModel &)> set;
        std::function<void(const MessageListCellView::Content &)> check;
    } cases[] = {
        {"badge 99", [](auto &r) { r.unreadNum = 99; },
            [](const auto &c) {
                EXPECT_TRUE(c.badgeShown);
                EXPECT_EQ(c.badgeText, "99");
            }},
        {"badge 100", [](auto &r) { r.unreadNum = 100; },
            [](const auto &c) { EXPECT_EQ(c.badgeText, "..."); }},
        {"badge 0", [](auto &r) { r.unreadNum = 0; },
            [](const auto &c) { EXPECT_FALSE(c.badgeShown); }},
        {"badge negative", [](auto &r) { r.unreadNum = -3; },
            [](const auto &c) { EXPECT_FALSE(c.badgeShown); }},
        {"empty name shows the id",
            [](auto &r) {
                r.userName = QString();
                r.userId = "c2c_s1";
            },
            [](const auto &c) { EXPECT_EQ(c.name, "c2c_s1"); }},
        {"no name, no id", [](auto &) {},
            [](const auto &c) { EXPECT_EQ(c.name, MessageListCellView::sampleName()); }},
        {"mention before an empty preview", [](auto &r) { r.hasBeenMentioned = true; },
            [](const auto &c) {
                // The mention is reported by its own flag and adds no text to the preview, which
                // stays empty here.
                EXPECT_TRUE(c.mentioned);
                EXPECT_EQ(c.latest, "");
            }},
        {"one-to-one default avatar", [](auto &r) { r.converType = 1; },
            [](const auto &c) { EXPECT_EQ(c.defaultAvatar, "avatarDefault"); }},
        {"group default avatar", [](auto &r) { r.converType = 2; },
            [](const auto &c) { EXPECT_EQ(c.defaultAvatar, "groupChatDefault"); }},
        {"no type default avatar", [](auto &) {},
            [](const auto &c) { EXPECT_EQ(c.defaultAvatar, "groupChatDefault"); }},
        {"no time", [](auto &) {}, [](const auto &c) { EXPECT_EQ(c.time, ""); }},
        {"time of today", [now](auto &r) { r.setReceiveTime(QDateTime(now.date(), QTime(0, 5))); },
            [](const auto &c) { EXPECT_EQ(c.time, "00:05"); }},
    };
    for (const Case &c : cases) {
        // A fresh row for each case: the "no name, no id", "no type" and "no time" cases set
        // nothing and rely on the defaults.
        MessageListModel row;
        c.set(row);
        SCOPED_TRACE(c.what);
        c.check(MessageListCellView::refreshContent(&row, now));
    }
    // A null row is accepted and falls back to the sample name.
    EXPECT_EQ(MessageListCellView::refreshContent(nullptr).name, MessageListCellView::sampleName());
}

TEST(MessageListCellViewTest, PaintsTheBadgeAndTheMentionMarkInRed)
{
    MessageListCellView cell;
    MessageListModel row;
    row.userName = "小明";
    row.converType = 1;
    row.unreadNum = 5;
    row.hasBeenMentioned = true;
    row.userLatestWord = "看一下";
    QImage image(260, 60, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter p(&image);
        cell.paintRow(p, image.rect(), &row, false);
    }
    // One matching pixel is enough. QRect's right and bottom are inclusive, hence <=: QRect(42, 1,
    // 16, 16) covers x 42 to 57 and y 1 to 16.
    const auto reddish = [&](const QRect &area) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // White (255, 255, 255) fails on green and blue, so the bare background never
                // counts.
                if (c.red() > 200 && c.green() < 80 && c.blue() < 80)
                    return true;
            }
        return false;
    };
    EXPECT_TRUE(reddish(QRect(42, 1, 16, 16))); // the badge over the avatar
    EXPECT_TRUE(reddish(QRect(57, 25, 60, 20))); // 【有人@我】
    row.unreadNum = 0;
    row.hasBeenMentioned = false;
    // Without this refill, red left by the first painting would still be found.
    image.fill(Qt::white);
    {
        QPainter p(&image);
        cell.paintRow(p, image.rect(), &row, false);
    }
    EXPECT_FALSE(reddish(QRect(42, 1, 16, 16)));
    EXPECT_FALSE(reddish(QRect(57, 25, 60, 20)));
}

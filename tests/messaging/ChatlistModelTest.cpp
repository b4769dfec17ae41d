#include "messaging/chatlist/ChatlistModel.h"
#include "app/helpers/EmojiText.h"
#include "app/helpers/SuggestedTextSize.h"
#include "messaging/CopyPasteTextField.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

std::shared_ptr<V2TIMImage> image(int type, int w, int h)
{
    auto i = std::make_shared<V2TIMImage>();
    i->type = type;
    i->width = w;
    i->height = h;
    return i;
}

QSizeF sized(V2TIMElem elem, bool inRoom = false)
{
    ChatlistModel m;
    m.isInRoom = inRoom;
    m.timElem = std::move(elem);
    m.updateRowSize();
    return QSizeF(m.contentWidth, m.rowheight);
}

} // namespace

TEST(ChatlistModelTest, RowSizesByElement)
{
    QTemporaryDir dir;
    const QString wide = dir.filePath("wide.png");
    QImage(1000, 600, QImage::Format_RGB32).save(wide);
    const QString tall = dir.filePath("tall.png");
    QImage(20, 40, QImage::Format_RGB32).save(tall);
    const QString flat = dir.filePath("flat.png");
    QImage(10, 900, QImage::Format_RGB32).save(flat);

    const auto custom
        = [](const QJsonObject &o) { return V2TIMCustomElem {QJsonDocument(o).toJson()}; };
    struct Case
    {
        const char *what;
        V2TIMElem elem;
        QSizeF size; // content width, row height
    } cases[] = {
        {"no element", std::monostate {}, {100, 80}},
        {"empty text", V2TIMTextElem {}, {30, 94}},
        {"file", V2TIMFileElem {}, {320, 145}},
        {"group notice", V2TIMGroupTipsElem {}, {320, 50}},
        {"local picture scaled then clamped", V2TIMImageElem {wide, {}}, {330, 245}},
        {"local picture narrow", V2TIMImageElem {tall, {}}, {80, 165}},
        {"local picture tall and thin", V2TIMImageElem {flat, {}}, {80, 365}},
        {"received thumbnail 20 x 40",
            V2TIMImageElem {{}, {image(1, 2000, 4000), image(2, 20, 40), image(4, 800, 1600)}},
            {80, 165}},
        {"no thumbnail", V2TIMImageElem {{}, {image(1, 100, 100)}}, {230, 215}},
        {"thumbnail of no size", V2TIMImageElem {{}, {image(2, 0, 10)}}, {230, 215}},
        {"missing local file uses the thumbnail",
            V2TIMImageElem {dir.filePath("gone.png"), {image(2, 600, 300)}}, {330, 215}},
        {"sticker unknown", V2TIMFaceElem {0, "不存在"}, {160, 205}},
        {"sticker not UTF-8", V2TIMFaceElem {0, QByteArray("\xff\xfe", 2)}, {160, 205}},
        {"sticker without data", V2TIMFaceElem {0, {}}, {100, 80}},
        {"cloud file", custom({{"type", "cloud_drive_file"}, {"data", QJsonObject()}}), {320, 145}},
        {"not JSON", V2TIMCustomElem {"hello"}, {320, 145}},
        {"no data", V2TIMCustomElem {}, {320, 145}},
        {"type not text", custom({{"type", 3}}), {320, 145}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sized(c.elem), c.size) << c.what;
}

TEST(ChatlistModelTest, TextIsMeasuredAsItsBubbleDrawsIt)
{
    const QString line = "你好";
    const QSizeF one
        = suggestedTextSize(line, ChatlistModel::textFont(), 520, 9999, TextLines::Natural);
    EXPECT_EQ(sized(V2TIMTextElem {line}), QSizeF(one.width() + 30, one.height() + 94));

    const QString longText = QString("长句子").repeated(40);
    const QSizeF window = sized(V2TIMTextElem {longText});
    const QSizeF room = sized(V2TIMTextElem {longText}, true);
    EXPECT_LE(room.width(), 260 + 30);
    EXPECT_GT(room.height(), window.height()); // wraps sooner in the classroom
    EXPECT_LE(window.width(), 520 + 30);
}

// A text's lines are as tall as the font needs: two lines never touch, and a
// text of thousands of characters keeps every line whole, none overlapping
// the next nor cut off at the row's end.
TEST(ChatlistModelTest, TextLinesNeverTouchNorOverlap)
{
    const QFont font = ChatlistModel::textFont();
    const double lineHeight = QFontMetricsF(font).height();
    const struct
    {
        const char *what;
        QString text;
    } cases[] = {
        {"two lines", "B7 第一行\nB7 第二行"},
        {"5000 characters", QString("多行文字测试ABC，").repeated(500)},
        {"6000 characters", QString("第一行文字\n").repeated(1000)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ChatlistModel m;
        m.timElem = V2TIMTextElem {c.text};
        m.updateRowSize();
        // The lines the bubble's width makes.
        QString laidOut = c.text;
        laidOut.replace(u'\n', QChar::LineSeparator);
        QTextLayout layout(laidOut, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        int lines = 0;
        layout.beginLayout();
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
            l.setLineWidth(m.textMaxWidth());
            ++lines;
        }
        layout.endLayout();
        ASSERT_GE(lines, 2);
        EXPECT_GE(m.rowheight - 94, lines * lineHeight - 0.5);
    }
}

TEST(ChatlistModelTest, MentionMessagesAreNotices)
{
    ChatlistModel m;
    m.timElem = V2TIMCustomElem {QJsonDocument(
        QJsonObject {{"type", "member_mentioned"},
            {"data", QJsonObject {{"memberIds", QJsonArray {"t1"}}, {"memberDetail", "@老师"}}}})
                                     .toJson()};
    m.updateRowSize();
    EXPECT_TRUE(m.isCustomSysMsg);
    const QSizeF notice
        = suggestedTextSize("@老师", ChatlistModel::textFont(), 520, 9999, TextLines::Natural);
    EXPECT_EQ(m.rowheight, notice.height() + 94);

    m.timElem = V2TIMCustomElem {R"({"type":"member_mentioned"})"};
    m.updateRowSize();
    EXPECT_TRUE(m.isCustomSysMsg);
    EXPECT_EQ(ChatlistModel::mentionNoticeText(R"({"type":"member_mentioned"})"), "自定义消息");
    const QSizeF fallback
        = suggestedTextSize("自定义消息", ChatlistModel::textFont(), 520, 9999, TextLines::Natural);
    EXPECT_EQ(m.contentWidth, fallback.width() + 30);

    m.timElem = V2TIMCustomElem {R"({"type":"temp_class"})"};
    m.updateRowSize();
    EXPECT_FALSE(m.isCustomSysMsg);
}

TEST(ChatlistModelTest, TimeLines)
{
    const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    struct Case
    {
        std::optional<QDateTime> previous, time;
        bool before, after;
    } cases[] = {
        {std::nullopt, t0, false, true}, // the first row always has one
        {t0, t0.addSecs(299), true, false}, {t0, t0.addSecs(300), false, true},
        {t0.addSecs(300), t0, false, true}, // either order
        {t0, std::nullopt, false, false}, // no time: unchanged
    };
    for (const Case &c : cases) {
        ChatlistModel m;
        m.previousReceiverTime = c.previous;
        m.receiveTime = c.time;
        m.haveTimeTips = c.before;
        m.updateTimeTips();
        EXPECT_EQ(m.haveTimeTips, c.after);
    }
}

TEST(ChatlistModelTest, ThumbnailAndLargePictureLastOnesWin)
{
    ChatlistModel m;
    const auto t1 = image(2, 1, 1), t2 = image(2, 2, 2), l1 = image(4, 3, 3), l2 = image(4, 4, 4);
    EXPECT_EQ(m.pickThumbnail({t1, l1, image(1, 9, 9), t2, l2}), t2);
    EXPECT_EQ(m.bigImage, l2);
    EXPECT_EQ(m.pickThumbnail({t1}), t1);
    EXPECT_EQ(m.bigImage, l2); // kept when the list has none
    EXPECT_EQ(m.pickThumbnail({}), nullptr);
}

TEST(ChatlistModelTest, RowsFromMessagesTakeSideSenderAndPictureCounter)
{
    auto own = std::make_shared<V2TIMMessage>();
    own->isSelf = true;
    own->sender = "t1";
    own->nickName = "老师";
    own->timestamp = 1'700'000'000;
    own->elem = V2TIMTextElem {"hi"};
    const auto row = ChatlistModel::fromMessage(own, false, V2TIM_GROUP);
    EXPECT_EQ(row->direction, ChatMsgDirection::senderDirection);
    EXPECT_EQ(row->userName, "我");
    EXPECT_EQ(row->userId, "t1");
    EXPECT_FALSE(row->isC2C);
    EXPECT_EQ(row->receiveTime->toSecsSinceEpoch(), 1'700'000'000);
    EXPECT_FALSE(row->countImgItem);

    auto pic = std::make_shared<V2TIMMessage>();
    pic->nickName = "学生";
    pic->elem = V2TIMImageElem {{}, {image(2, 100, 100)}};
    const auto a = ChatlistModel::fromMessage(pic, true, V2TIM_C2C);
    const auto b = ChatlistModel::fromMessage(pic, true, V2TIM_C2C);
    EXPECT_EQ(a->direction, ChatMsgDirection::receiverDirection);
    EXPECT_EQ(a->userName, "学生");
    ASSERT_TRUE(a->countImgItem && b->countImgItem);
    EXPECT_NE(a->countImgItem->record, b->countImgItem->record);
    EXPECT_EQ(a->rowheight, 165);
}

// The chat's text font, in the bubbles and the input: letters, digits and
// spaces come from the text font, emoji from the emoji font; a keycap
// (digit, '#' or '*', the presentation selector, the key) is one emoji, drawn
// whole as one picture.
TEST(ChatlistModelTest, OnlyEmojiComeFromTheEmojiFont)
{
    const QString emojiFamily = QStringLiteral("Noto Color Emoji");
    const QString text
        = QStringLiteral("line3 45 \U0001F600 x 1\uFE0F\u20E3#\uFE0F\u20E3*\uFE0F\u20E3 7");
    struct Case
    {
        int at;
        int length;
        bool emoji;
        bool onePicture = false;
    };
    const Case cases[] = {{0, 4, false}, {4, 1, false}, {5, 1, false}, {6, 2, false}, {8, 1, false},
        {9, 2, true}, {11, 2, false}, {14, 3, true, true}, {17, 3, true, true}, {20, 3, true, true},
        {23, 2, false}};
    const auto check = [&](const QTextLayout &layout) {
        for (const Case &c : cases) {
            SCOPED_TRACE(text.mid(c.at, c.length).toStdString());
            const QList<QGlyphRun> runs = layout.glyphRuns(c.at, c.length);
            ASSERT_FALSE(runs.isEmpty());
            for (const QGlyphRun &run : runs) {
                if (c.emoji)
                    EXPECT_EQ(run.rawFont().familyName(), emojiFamily);
                else
                    EXPECT_NE(run.rawFont().familyName(), emojiFamily);
            }
            if (c.onePicture) {
                ASSERT_EQ(runs.size(), 1);
                EXPECT_EQ(runs.first().glyphIndexes().size(), 1);
            }
        }
    };

    // A bubble, laid out as it is drawn.
    QTextLayout bubble;
    prepareSuggestedLayout(bubble, text, ChatlistModel::textFont());
    bubble.beginLayout();
    bubble.createLine();
    bubble.endLayout();
    check(bubble);

    // The input, as the teacher types.
    CopyPasteTextField input;
    QFont font;
    font.setPixelSize(13);
    input.setFont(EmojiText::withEmoji(font));
    input.resize(600, 100);
    input.show();
    input.insertPlainText(text);
    QTextLayout *typed = input.document()->firstBlock().layout();
    ASSERT_TRUE(typed);
    input.document()->documentLayout()->blockBoundingRect(input.document()->firstBlock());
    check(*typed);
}

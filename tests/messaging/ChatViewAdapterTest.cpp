/*
 * Checks the chat list from single helpers up to a table on screen. Free functions build row
 * models and custom payloads; the fixture puts an adapter into a shown table, so section heights,
 * scrolling, painting and clicks run through real widgets. Cases without the fixture call static
 * helpers or lay out and paint a cell of their own. Fixture cases load rows first, then append,
 * insert, remove or scroll, and compare time flags, heights, picture positions and reports to the
 * delegates. Steps that depend on layout or painting let queued events run, or grab the view,
 * before they read a result.
 */
#include "messaging/chatlist/ChatViewAdapter.h"
#include "TestSupport.h"
#include "app/controls/ResposeMenuTable.h"
#include "app/shell/Global.h"
#include "core/NotificationCenter.h"
#include "core/NotificationNames.h"
#include "messaging/chatlist/ChatImageBubbleView.h"
#include "messaging/chatlist/ChatStickerBubbleView.h"
#include "messaging/chatlist/ChatSystemMsgCellView.h"
#include "messaging/chatlist/ChatTableView.h"
#include "messaging/chatlist/ChatTextBubbleView.h"

#include <QHeaderView>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Seconds since the epoch. Rows are placed at small offsets from it, so the gap that decides on a
// time line can be read straight from the test.
const qint64 kBase = 1'700'000'000;

V2TIMCustomElem custom(const QByteArray &data)
{
    return V2TIMCustomElem {data};
}

// The data object is left empty on purpose: the kind can be recognised by its type, while a reader
// of any field inside data finds nothing and has to fall back.
QByteArray typed(const QString &type)
{
    return QJsonDocument(QJsonObject {{"type", type}, {"data", QJsonObject {}}}).toJson();
}

// Makes a row as a model with its sizes measured. The time flag keeps the model's default here;
// loading the row into the adapter works it out again from the neighbouring rows.
ChatlistModelPtr row(
    qint64 time, V2TIMElem elem = V2TIMTextElem {"hi"}, bool own = false, bool c2c = true)
{
    auto m = std::make_shared<ChatlistModel>();
    m->timElem = std::move(elem);
    // The element has to be in place before this call, because the sizes belong to it. Tests that
    // need fixed heights overwrite rowheight afterwards.
    m->updateRowSize();
    m->direction = own ? ChatMsgDirection::senderDirection : ChatMsgDirection::receiverDirection;
    m->receiveTime = QDateTime::fromSecsSinceEpoch(time);
    m->isC2C = c2c;
    m->conversationType = c2c ? V2TIM_C2C : V2TIM_GROUP;
    if (std::holds_alternative<V2TIMImageElem>(m->timElem)) {
        // Static, so that no two pictures made by this helper share a record number, even across
        // tests in one run. The first picture gets 1001.
        static qint64 record = 1000;
        // Only picture rows get this item. The adapter's picture index holds the same shared
        // pointer, which is how tests tell that an entry belongs to a given row.
        m->countImgItem = std::make_shared<CountableImageElem>();
        m->countImgItem->record = ++record;
        m->countImgItem->imageElem = std::get<V2TIMImageElem>(m->timElem);
    }
    return m;
}

std::shared_ptr<V2TIMGroupMemberInfo> member(const QString &nick)
{
    auto m = std::make_shared<V2TIMGroupMemberInfo>();
    m->nickName = nick;
    return m;
}

// Records what the adapter passes up. One click appends to clicked and directions together, so
// equal positions in the two lists describe the same click; tips grows by one for each notice
// handed on.
struct Owner : ChatViewAdapterProtocol
{
    void chatAdapterDidClickIcon(
        const ChatlistModelPtr &model, ChatMsgDirection direction, const QRect &) override
    {
        clicked.append(model);
        directions.append(direction);
    }
    void chatAdapterDidShowGroupTips(const V2TIMMessagePtr &message) override
    {
        tips.append(message);
    }
    QList<ChatlistModelPtr> clicked;
    QList<ChatMsgDirection> directions;
    QList<V2TIMMessagePtr> tips;
};

struct TopWatcher : ChatTableViewProtocol
{
    void chatTableViewDidScrollToTop() override { ++calls; }
    int calls = 0;
};

// Gives each test its own shown view with an adapter built on the view's table. The adapter is
// held by reference because the table owns it: deleting the view ends both, and nothing here may
// delete the adapter itself.
class ChatListFixture : public ::testing::Test
{
protected:
    ChatListFixture()
        : view(BaseView::create<ChatTableView>())
        , adapter(*new ChatViewAdapter(view->tableView(), false))
    {
        // A fixed size keeps the number of visible rows and the scroll range predictable. The
        // tests on scrolling and on notices in view rely on a 50-row or 40-row list being taller
        // than this.
        view->resize(700, 500);
        view->show();
    }
    ~ChatListFixture() override { delete view; }

    // A null row counts as false instead of being skipped, so positions in the result stay equal
    // to row numbers.
    QList<bool> flags() const
    {
        QList<bool> out;
        for (const auto &m : adapter.items())
            out.append(m ? m->haveTimeTips : false);
        return out;
    }
    // Every row's section in the table has the adapter's height.
    void expectSectionsMatch() const
    {
        QHeaderView *header = view->tableView()->verticalHeader();
        // A failed ASSERT leaves only this helper, not the calling test. It keeps the loop from
        // asking the header for sections that do not exist.
        ASSERT_EQ(header->count(), adapter.items().size());
        for (int i = 0; i < adapter.items().size(); ++i)
            EXPECT_EQ(header->sectionSize(i), adapter.rowHeight(i)) << "row " << i;
    }

    // Must stay declared before adapter: members are initialised in declaration order, and the
    // adapter's initialiser already asks this view for its table.
    ChatTableView *view;
    ChatViewAdapter &adapter; // owned by the table
};

} // namespace

// An identifier is a side prefix followed by a kind suffix. The sender side gives the prefix
// DirectionRecv; the receiver side and a missing side give DirectionSend. Without an element the
// prefix stands alone. The suffix for member_mentioned differs from its type string, while
// temp_class and cloud_drive_file are appended as they are.
TEST(ChatViewAdapterTest, RowIdentifiersBySideAndKind)
{
    const auto recv = ChatMsgDirection::receiverDirection;
    const auto send = ChatMsgDirection::senderDirection;
    const V2TIMElem text = V2TIMTextElem {"a"};
    const V2TIMElem image = V2TIMImageElem {};
    const V2TIMElem face = V2TIMFaceElem {};
    const V2TIMElem file = V2TIMFileElem {};
    const V2TIMElem tips = V2TIMGroupTipsElem {};
    const V2TIMElem temp = custom(typed("temp_class"));
    const V2TIMElem drive = custom(typed("cloud_drive_file"));
    const V2TIMElem mention = custom(typed("member_mentioned"));
    // From here on come payloads that name no known kind: text that is not JSON, an unlisted type,
    // a type that is a number, and empty bytes. They share one suffix.
    const V2TIMElem notJson = custom("not json");
    const V2TIMElem otherType = custom(typed("homework"));
    const V2TIMElem numberType = custom(R"({"type": 3})");
    const V2TIMElem noData = custom(QByteArray());
    struct Case
    {
        std::optional<ChatMsgDirection> direction;
        // A pointer, so that null can stand for a row without an element. It points at the
        // constants above, which outlive the table of cases.
        const V2TIMElem *elem;
        QString id;
    } cases[] = {
        {std::nullopt, nullptr, "DirectionSend"},
        {send, nullptr, "DirectionRecv"},
        {send, &text, "DirectionRecvText"},
        {recv, &text, "DirectionSendText"},
        {recv, &image, "DirectionSendImage"},
        {recv, &face, "DirectionSendFaceElem"},
        {send, &file, "DirectionRecvFileElem"},
        {recv, &tips, "DirectionSendCustomSysElem"},
        {recv, &temp, "DirectionSendtemp_class"},
        {send, &drive, "DirectionRecvcloud_drive_file"},
        {recv, &mention, "DirectionSendcloud_group_at_msg"},
        {recv, &notJson, "DirectionSend未知"},
        {recv, &otherType, "DirectionSend未知"},
        {recv, &numberType, "DirectionSend未知"},
        {recv, &noData, "DirectionSend未知"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ChatViewAdapter::rowIdentifier(c.direction, c.elem), c.id) << c.id.toStdString();
}

TEST_F(ChatListFixture, RowHeightsFollowNameAndTimeLines)
{
    auto c2cNoTime = row(kBase);
    // Overwrites the measured height so that the expected numbers do not depend on the fonts of
    // the machine.
    c2cNoTime->rowheight = 94;
    c2cNoTime->haveTimeTips = false;
    auto group = row(kBase, V2TIMTextElem {"x"}, false, false);
    group->rowheight = 94;
    auto tiny = row(kBase);
    tiny->rowheight = 10; // abs(10 - 20) = 10, abs(10 - 15) = 5
    tiny->haveTimeTips = false;
    auto notice = row(kBase, V2TIMGroupTipsElem {}, false, false);
    adapter.reloadItems({c2cNoTime, group, nullptr, tiny});
    // reload recomputes flags: keep ours for the check below.
    c2cNoTime->haveTimeTips = false;
    tiny->haveTimeTips = false;
    // 94 less 20 for the name line a one-to-one row lacks, less 15 for the missing time line, is
    // 59. The group row keeps its name line and loses only the 15: 79.
    EXPECT_EQ(adapter.rowHeight(0), 59);
    EXPECT_EQ(adapter.rowHeight(1), 79); // group row 300 s apart? same time: no time line
    // Two fallbacks that differ: a null row inside the list is 100 high, while an index outside
    // it, past the end or negative, gives 60. The flags were changed by hand after the load, so
    // the table's sections are not compared until the next reload.
    EXPECT_EQ(adapter.rowHeight(2), 100);
    EXPECT_EQ(adapter.rowHeight(3), 5);
    EXPECT_EQ(adapter.rowHeight(4), 60);
    EXPECT_EQ(adapter.rowHeight(-1), 60);

    // A group notice row: 50 after a pause of 300 s, 35 otherwise.
    auto before = row(kBase);
    auto late = row(kBase + 300, V2TIMGroupTipsElem {}, false, false);
    // Compared with the row just before it, one second earlier, and not with the first row 301
    // seconds back. That is why it gets 35.
    auto soon = row(kBase + 301, V2TIMGroupTipsElem {}, false, false);
    adapter.reloadItems({before, late, soon});
    EXPECT_EQ(adapter.rowHeight(1), 50);
    EXPECT_EQ(adapter.rowHeight(2), 35);
    expectSectionsMatch();
}

// The first row carries a time line, and a later one does when at least 300 seconds lie between it
// and the row before. Here 299 gives none, and 599 - 299 = 300 gives one.
TEST_F(ChatListFixture, TimeLinesAfterReloadAppendAndInsert)
{
    adapter.reloadItems({row(kBase), row(kBase + 299), row(kBase + 599)});
    EXPECT_EQ(flags(), (QList<bool> {true, false, true}));
    expectSectionsMatch();

    // An older page follows the rule with its neighbours, the row that was
    // first included.
    adapter.insertItemsAtTop({row(kBase - 100), row(kBase - 50)});
    // The row at kBase was first and had a time line; it now follows a row 50 seconds older and
    // loses it. The last row still has its gap of 300 and keeps its line.
    EXPECT_EQ(flags(), (QList<bool> {true, false, false, false, true}));
    expectSectionsMatch();

    // The next incoming message recomputes the whole list.
    adapter.appendItems({row(kBase + 600)});
    EXPECT_EQ(flags(), (QList<bool> {true, false, false, false, true, false}));
    expectSectionsMatch();

    // The teacher's own message compares with the last row only.
    adapter.appendItem(row(kBase + 1000, V2TIMTextElem {"mine"}, true));
    // 1000 - 600 = 400 seconds after the last row, so the line is shown.
    EXPECT_EQ(flags().last(), true);
    adapter.appendItem(nullptr);
    // Three loaded, two inserted, one incoming, one own and the null one make eight. A null model
    // is not dropped: it takes a row and a section like the others.
    EXPECT_EQ(adapter.items().size(), 8);
    expectSectionsMatch();
}

// The picture index is optional and numbers pictures, not rows. Once it is set, appended pictures
// continue its numbering and text rows leave it alone; while it is unset, neither a reload nor an
// append creates it.
TEST_F(ChatListFixture, PictureIndexAfterEachChange)
{
    // Without an index nothing is added.
    adapter.reloadItems({row(kBase, V2TIMImageElem {})});
    adapter.appendItems({row(kBase + 1, V2TIMImageElem {})});
    adapter.appendItem(row(kBase + 2, V2TIMImageElem {}));
    EXPECT_FALSE(adapter.imageElemArr);

    QList<ChatlistModelPtr> rows {row(kBase, V2TIMImageElem {}), row(kBase + 1),
        row(kBase + 2, V2TIMImageElem {}), row(kBase + 3, V2TIMImageElem {})};
    adapter.reloadItems(rows);
    // Set by hand after the reload. Text row 1 has no entry, so picture numbers fall behind row
    // numbers: row 2 is picture 1 and row 3 is picture 2.
    adapter.imageElemArr = QList<IndexTimImageElem> {
        {0, rows[0]->countImgItem}, {1, rows[2]->countImgItem}, {2, rows[3]->countImgItem}};
    auto incoming = row(kBase + 4, V2TIMImageElem {});
    adapter.appendItems({incoming, row(kBase + 5)});
    ASSERT_EQ(adapter.imageElemArr->size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(adapter.imageElemArr->at(i).index, i);
    // Same shared item, not an equal copy: the entry was taken from the incoming row. The text row
    // that arrived with it added nothing, hence size 4.
    EXPECT_EQ(adapter.imageElemArr->at(3).imageElem, incoming->countImgItem);

    auto sent = row(kBase + 6, V2TIMImageElem {}, true);
    adapter.appendItem(sent);
    ASSERT_EQ(adapter.imageElemArr->size(), 5);
    EXPECT_EQ(adapter.imageElemArr->at(4).index, 4);

    // A click previews the clicked row's picture, once.
    QList<int> opened;
    // Receives the index entry, so what is recorded is the picture's number and not its row.
    adapter.myClosure = [&](const IndexTimImageElem &e) { opened.append(e.index); };
    adapter.shouldSelectRow(2);
    // No picture is passed with the click; the one to open comes from the row selected just
    // before. Row 2 opens picture 1, and the sent row opens picture 4.
    adapter.chatCellDidClickImage(std::nullopt);
    adapter.shouldSelectRow(adapter.items().indexOf(sent));
    adapter.previewSelectedImage();
    EXPECT_EQ(opened, (QList<int> {1, 4}));
    // A row without a countable picture opens nothing while every entry has one.
    adapter.shouldSelectRow(1);
    adapter.previewSelectedImage();
    EXPECT_EQ(opened.size(), 2);
    // Without a closure nothing happens.
    adapter.myClosure = nullptr;
    adapter.shouldSelectRow(0);
    adapter.previewSelectedImage();
    EXPECT_EQ(opened.size(), 2);
}

// Pages, arrivals and sends meet in one list: a message shows once, however
// it came; the rows shown before a page give way to it, except a send still
// on its way that the page does not hold; a send that failed leaves with its
// picture.
TEST_F(ChatListFixture, NoMessageShowsTwiceAndASendOnItsWayStaysUntilAnswered)
{
    // The digits after the first letter become the time offset, so "m2" lies at kBase + 2 and ids
    // sort the way times do. Without an element the message becomes a text that reads as its own
    // id.
    const auto message = [](const QString &id, V2TIMElem elem = {}, bool own = false) {
        auto m = std::make_shared<V2TIMMessage>();
        m->msgID = id;
        m->elem = std::holds_alternative<std::monostate>(elem) ? V2TIMElem(V2TIMTextElem {id})
                                                               : std::move(elem);
        m->isSelf = own;
        m->timestamp = kBase + id.mid(1).toInt();
        return m;
    };
    // Dereferences every row, so it may only be used while the list holds no null model.
    const auto ids = [&] {
        QStringList out;
        for (const ChatlistModelPtr &m : adapter.items())
            out.append(m->messageId());
        return out;
    };
    // Pages are handed over newest first, and the list shows them oldest first.
    adapter.reloadPage({message("m2"), message("m1")}, V2TIM_C2C, -1);
    // m2 is already listed from the page, so only m3 adds a row. The older page below overlaps in
    // the same way: m1 is skipped and m0 goes on top.
    adapter.appendItems({ChatlistModel::fromReceivedMessage(message("m2"), false),
        ChatlistModel::fromReceivedMessage(message("m3"), false)});
    EXPECT_EQ(ids(), (QStringList {"m1", "m2", "m3"}));
    adapter.insertPageAtTop({message("m1"), message("m0")}, V2TIM_C2C);
    EXPECT_EQ(ids(), (QStringList {"m0", "m1", "m2", "m3"}));

    // Appends an own message the way a send does and returns its row, so that the test can later
    // find or remove that very model. The upload flag is set before the append.
    const auto sent = [&](const V2TIMMessagePtr &m, bool onItsWay) {
        auto row = ChatlistModel::sentRow(m->elem, m, false, V2TIM_C2C, "t1");
        row->isUpLoading = onItsWay;
        adapter.appendItem(row);
        return row;
    };
    sent(message("s4", {}, true), false);
    const ChatlistModelPtr picture = sent(message("s5", V2TIMImageElem {}, true), true);
    sent(message("s6", {}, true), true);
    // Notes which rows were on show before the page came. The addresses serve only to recognise
    // rows and keep none of them alive. m7 is appended after this point, so it is missing from the
    // set.
    QSet<const ChatlistModel *> earlier;
    for (const ChatlistModelPtr &m : adapter.items())
        earlier.insert(m.get());
    const V2TIMMessagePtr arrived = message("m7");
    adapter.appendItems({ChatlistModel::fromReceivedMessage(arrived, false)});
    // The page holds m3, s4 and s6. m0 to m2 were on show earlier and are not in it, so they go.
    // s5 is still being sent and not in the page, so it stays. s6 is also still being sent, but
    // the page has it, so it appears once. m7 came after the snapshot and stays at the end.
    adapter.reloadPage(
        {message("s6", {}, true), message("s4", {}, true), message("m3")}, V2TIM_C2C, earlier);
    EXPECT_EQ(ids(), (QStringList {"m3", "s4", "s6", "s5", "m7"}));
    // Loading a page leaves the picture index set, unlike reloadItems on a fresh adapter. Its one
    // entry is the kept send, still tied to the same shared item.
    ASSERT_TRUE(adapter.imageElemArr);
    ASSERT_EQ(adapter.imageElemArr->size(), 1);
    EXPECT_EQ(adapter.imageElemArr->first().imageElem, picture->countImgItem);

    adapter.removeItem(picture);
    EXPECT_EQ(ids(), (QStringList {"m3", "s4", "s6", "m7"}));
    // The index becomes empty but stays set, so later pictures can still be added to it.
    EXPECT_TRUE(adapter.imageElemArr->isEmpty());
    expectSectionsMatch();
}

// Types 1 to 4 each have a sentence of their own. Type 7 has one only for a change of type 1;
// another change, no change at all, or types 5, 6 and 8 give the general text. An element that is
// no group notice gives an empty string.
TEST(ChatViewAdapterTest, GroupNoticeTexts)
{
    const auto tips = [](int type, const QString &op, const QStringList &names,
                          std::optional<std::pair<int, QString>> change = std::nullopt) {
        V2TIMGroupTipsElem e;
        e.type = type;
        // A null string, which {} produces, leaves opMember unset. An empty literal is not null
        // and would set a member without a nickname. With opMember unset, the type 2 sentence
        // starts with the blank that follows the name.
        if (!op.isNull())
            e.opMember = member(op);
        // Nicknames are joined with a blank before each one, and empty ones are left out: "A", "",
        // "B" reads the same as "A", "B".
        for (const QString &n : names)
            e.memberList.append(member(n));
        if (change) {
            auto c = std::make_shared<V2TIMGroupChangeInfo>();
            c->type = change->first;
            c->value = change->second;
            e.groupChangeInfoList.append(c);
        }
        return V2TIMElem(e);
    };
    struct Case
    {
        V2TIMElem elem;
        QString text;
    } cases[] = {
        {tips(1, {}, {"A", "B"}), "\" A B\" 加入该群"},
        {tips(1, {}, {"A", "", "B"}), "\" A B\" 加入该群"},
        {tips(2, "T", {"A"}), "T 邀请 \" A\" 进入该群"},
        {tips(2, {}, {"A"}), " 邀请 \" A\" 进入该群"},
        {tips(3, "Q", {}), "\"Q\" 退出该群"},
        {tips(4, "T", {"B"}), "\" B\" 已被 T 踢出该群"},
        {tips(7, "T", {}, std::pair {1, QString("N")}), "\"T\" 修改群名为 \"N\""},
        {tips(7, "T", {}, std::pair {2, QString("x")}), "一般的系统消息"},
        {tips(7, "T", {}), "一般的系统消息"},
        {tips(5, "T", {"A"}), "一般的系统消息"},
        {tips(6, "T", {"A"}), "一般的系统消息"},
        {tips(8, "T", {"A"}), "一般的系统消息"},
        {V2TIMTextElem {"x"}, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ChatSystemMsgCellView::showTips(c.elem), c.text) << c.text.toStdString();
}

// A missing side counts as the own side. There a card decides first and the classroom only matters
// for the rest; on the other side a card makes no difference and only the classroom counts.
TEST(ChatViewAdapterTest, BubbleKindBackgroundAndTextColourBySideAndPlace)
{
    const auto recv = ChatMsgDirection::receiverDirection;
    const auto send = ChatMsgDirection::senderDirection;
    struct Case
    {
        std::optional<ChatMsgDirection> side;
        bool card;
        bool room;
        QString image;
    } backgrounds[] = {
        {send, true, false, "tempClassBubble_me"},
        {send, true, true, "tempClassBubble_me"},
        {std::nullopt, true, true, "tempClassBubble_me"},
        {send, false, true, "textBubbleInRoom_me"},
        {send, false, false, "textBubble_me"},
        {std::nullopt, false, false, "textBubble_me"},
        {recv, true, true, "textBubbleInRoom_others"},
        {recv, false, true, "textBubbleInRoom_others"},
        {recv, true, false, "textBubble_others"},
        {recv, false, false, "textBubble_others"},
    };
    for (const Case &c : backgrounds)
        EXPECT_EQ(ChatBaseBubbleView::bubbleImageName(c.side, c.card, c.room), c.image)
            << c.image.toStdString();

    struct Colour
    {
        ChatMsgDirection side;
        bool room;
        QColor colour;
        QString image;
    } colours[] = {
        {send, false, QColor(248, 84, 21), "textBubble_me"},
        {send, true, QColor(Qt::white), "textBubbleInRoom_me"},
        {recv, false, QColor(0x20, 0x20, 0x21), "textBubble_others"},
        {recv, true, QColor(0xCB, 0xCB, 0xCB), "textBubbleInRoom_others"},
    };
    for (const Colour &c : colours) {
        // A new cell for each case, with side and place set before setupUI, which creates the
        // bubble whose colour and image are read below.
        ChatListCellView cell;
        cell.direction = c.side;
        cell.inClassRoom = c.room;
        const V2TIMElem text = V2TIMTextElem {"x"};
        cell.setupUI(&text);
        auto *bubble = dynamic_cast<ChatTextBubbleView *>(cell.bubbleView());
        ASSERT_TRUE(bubble);
        EXPECT_EQ(bubble->textColor(), c.colour);
        EXPECT_EQ(bubble->bubbleImage(), c.image);
    }

    // Bubble kinds: stickers have no background; unknown custom data none.
    const V2TIMElem face = V2TIMFaceElem {};
    const V2TIMElem mention = custom(typed("member_mentioned"));
    // Valid JSON, but an array and no object, so there is no type to read and makeBubble returns
    // nothing, as it does for a null element.
    const V2TIMElem unknown = custom("[]");
    const V2TIMElem file = V2TIMFileElem {};
    ChatListCellView sticker;
    sticker.setupUI(&face);
    ASSERT_TRUE(dynamic_cast<ChatStickerBubbleView *>(sticker.bubbleView()));
    EXPECT_TRUE(sticker.bubbleView()->bubbleImage().isEmpty());
    // The bubble made here lives only until the end of the expression, so the cast result is
    // tested on the spot and not kept.
    EXPECT_TRUE(dynamic_cast<ChatTextBubbleView *>(ChatListCellView::makeBubble(&mention).get()));
    EXPECT_FALSE(ChatListCellView::makeBubble(&unknown));
    EXPECT_FALSE(ChatListCellView::makeBubble(nullptr));
    // Files, drive records and invitations are cards; pictures sit on one too.
    const V2TIMElem drive = custom(typed("cloud_drive_file"));
    const V2TIMElem invite = custom(typed("temp_class"));
    const V2TIMElem picture = V2TIMImageElem {};
    EXPECT_TRUE(dynamic_cast<ChatDriveFileBubbleView *>(ChatListCellView::makeBubble(&file).get()));
    EXPECT_TRUE(
        dynamic_cast<ChatDriveFileBubbleView *>(ChatListCellView::makeBubble(&drive).get()));
    EXPECT_TRUE(
        dynamic_cast<ChatTempClassBubbleView *>(ChatListCellView::makeBubble(&invite).get()));
    ChatListCellView own;
    own.direction = send;
    own.setupUI(&picture);
    ASSERT_TRUE(dynamic_cast<ChatImageBubbleView *>(own.bubbleView()));
    // A picture on the own side outside a classroom takes the card image, where a text in the same
    // place would take textBubble_me.
    EXPECT_EQ(own.bubbleView()->bubbleImage(), "tempClassBubble_me");
}

TEST(ChatViewAdapterTest, StickerNamesAndMentionTexts)
{
    // A known sticker name maps to its picture file and an unknown name to the broken-image
    // picture. Missing data, or bytes that are not valid UTF-8, give no name at all.
    EXPECT_EQ(ChatStickerBubbleView::stickerImageName(V2TIMFaceElem {0, "哈哈"}),
        std::optional<QString>("kvx-haha.gif"));
    EXPECT_EQ(ChatStickerBubbleView::stickerImageName(V2TIMFaceElem {0, "没有这个"}),
        std::optional<QString>("msg_img_broken"));
    EXPECT_EQ(ChatStickerBubbleView::stickerImageName(V2TIMFaceElem {0, {}}), std::nullopt);
    EXPECT_EQ(ChatStickerBubbleView::stickerImageName(V2TIMFaceElem {0, "\xff\xfe"}), std::nullopt);

    ChatlistModel mention;
    mention.timElem
        = custom(QJsonDocument(QJsonObject {{"type", "member_mentioned"},
                                   {"data", QJsonObject {{"memberDetail", "@张三 <b>看</b>"}}}})
                     .toJson());
    // The markup comes back unchanged, as plain characters of the text. Below, the data object
    // lacks memberDetail and the general text takes its place.
    EXPECT_EQ(ChatTextBubbleView::textFor(&mention), "@张三 <b>看</b>");
    mention.timElem = custom(typed("member_mentioned"));
    EXPECT_EQ(ChatTextBubbleView::textFor(&mention), "自定义消息");
}

TEST(ChatViewAdapterTest, RowLayoutBySideNameAndTimeLine)
{
    const QRect rect(0, 0, 700, 200);
    const V2TIMElem text = V2TIMTextElem {"x"};
    auto own = row(kBase, text, true, false);
    own->userName = "我";
    auto peer = row(kBase, text, false, false);
    peer->userId = "s1";
    ChatListCellView mine;
    mine.direction = ChatMsgDirection::senderDirection;
    mine.setupUI(&text);
    // The side is left at its default, which puts the avatar on the left.
    ChatListCellView theirs;
    theirs.setupUI(&text);

    const auto a = mine.layout(rect, own.get());
    // 700 - 40 - 5 = 655 from the left. The top of 30 includes 15 for the time line, which this
    // row has.
    EXPECT_EQ(a.icon, QRect(655, 30, 40, 40));
    EXPECT_EQ(a.name.right(), a.icon.left() - 6);
    // QRect::right() is the last column inside, here 655 - 11 = 644, so ten columns stay free
    // between bubble and avatar. The name ends at 649 and leaves five.
    EXPECT_EQ(a.bubble.right(), a.icon.left() - 11);
    EXPECT_EQ(a.bubble.width(), int(own->contentWidth));
    EXPECT_EQ(mine.nameText(own.get()), "我");

    const auto b = theirs.layout(rect, peer.get());
    EXPECT_EQ(b.icon, QRect(5, 30, 40, 40));
    EXPECT_EQ(b.bubble.left(), 50);
    EXPECT_EQ(b.bubble.top(), 50); // under the 20-point name
    EXPECT_EQ(b.bubble.bottom(), 194);
    // Without a user name the id is shown; once a name is set, it wins.
    EXPECT_EQ(theirs.nameText(peer.get()), "s1");
    peer->userName = "学生一";
    EXPECT_EQ(theirs.nameText(peer.get()), "学生一");

    // One-to-one: no name line; no time line: 15 points higher.
    peer->isC2C = true;
    peer->haveTimeTips = false;
    const auto c = theirs.layout(rect, peer.get());
    EXPECT_EQ(c.name.height(), 0);
    EXPECT_EQ(c.icon.top(), 15);
    EXPECT_EQ(c.bubble.top(), 15);
    EXPECT_EQ(theirs.nameText(peer.get()), "");
    EXPECT_EQ(ChatListCellView::timeText(peer.get(), QDateTime::currentDateTime()), "");
    // A model that never got a receive time has no time text either, whatever its flag says.
    auto untimed = std::make_shared<ChatlistModel>();
    EXPECT_EQ(ChatListCellView::timeText(untimed.get(), QDateTime::currentDateTime()), "");
}

TEST(ChatViewAdapterTest, LongTextIsDrawnInsideItsBubble)
{
    // A long own text (orange on the own side) wraps where it was measured.
    QString text;
    for (int i = 0; i < 40; ++i)
        text += QStringLiteral("字%1 wordy text ").arg(i);
    auto model = row(kBase, V2TIMTextElem {text}, true);
    // With no address and a null image passed to paint, no avatar picture can add orange pixels to
    // the count below.
    model->faceUrl.reset();
    ChatListCellView cell;
    cell.direction = ChatMsgDirection::senderDirection;
    const V2TIMElem elem = model->timElem;
    cell.setupUI(&elem);
    // A one-to-one row has no name line, so the 20 points for it come off, as in rowHeight. The
    // time line is still shown and its 15 stay.
    const int height = int(model->rowheight) - 20;
    QImage image(800, height, QImage::Format_ARGB32);
    image.fill(Qt::black);
    {
        // The inner scope ends the painter before the image's pixels are read.
        QPainter p(&image);
        cell.paint(p, image.rect(), model.get(), QImage());
    }
    // The same rectangle as for painting, starting at 0,0, so the bubble's coordinates are also
    // pixel coordinates of the image.
    const QRect bubble = cell.layout(image.rect(), model.get()).bubble;
    int inside = 0;
    int lastLine = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A loose match around the own text colour (248, 84, 21), so that the paler edge
            // pixels of the glyphs are counted too.
            const bool orange = c.red() > 200 && c.green() < 160 && c.blue() < 120;
            if (!orange)
                continue;
            EXPECT_TRUE(bubble.contains(x, y)) << x << "," << y;
            ++inside;
            lastLine = std::max(lastLine, y);
        }
    // Without this a cell that drew no text at all would pass the check inside the loop.
    EXPECT_GT(inside, 100);
    // The last line is drawn: ink reaches the lower part of the bubble.
    EXPECT_GT(lastLine, bubble.bottom() - 40);
}

TEST_F(ChatListFixture, NoticesAreHandedOnOncePerShowingAndAvatarClicksPassUp)
{
    Owner owner;
    adapter.delegate = &owner;
    auto notice = row(kBase, V2TIMGroupTipsElem {}, false, false);
    notice->curMsg = std::make_shared<V2TIMMessage>();
    notice->curMsg->msgID = "tip-1";
    auto peer = row(kBase + 1000, V2TIMTextElem {"你好"}, false, true);
    adapter.reloadItems({notice, peer});
    view->tableView()->scrollToTop();
    ASSERT_TRUE(waitForQueuedWork()); // the list's delayed layout
    view->grab();
    ASSERT_TRUE(waitForQueuedWork());
    view->grab();
    // The notice was in view for two grabs with queued work between them, and still counts as one
    // showing.
    ASSERT_EQ(owner.tips.size(), 1);
    EXPECT_EQ(owner.tips.first()->msgID, "tip-1");
    // An arriving message starts a new showing of the notices in view, so the same notice is
    // handed on a second time.
    adapter.appendItems({row(kBase + 1001)});
    view->tableView()->scrollToTop();
    ASSERT_TRUE(waitForQueuedWork());
    view->grab();
    EXPECT_EQ(owner.tips.size(), 2);

    // A click on the avatar of row 1 reaches the owner; a click beside it not.
    ResposeMenuTable *table = view->tableView();
    // visualRect gives viewport coordinates, the ones the mouse click uses too. Laying out the
    // cell in that rectangle yields the avatar's place on screen.
    const QRect rect = table->visualRect(adapter.index(1));
    ChatListCellView *cell = adapter.makeRowView(1);
    const QRect icon = cell->layout(rect, peer.get()).icon;
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, icon.center());
    ASSERT_EQ(owner.clicked.size(), 1);
    EXPECT_EQ(owner.clicked.first(), peer);
    EXPECT_EQ(owner.directions.first(), ChatMsgDirection::receiverDirection);
    EXPECT_EQ(adapter.seletItem, peer);
    // Still inside row 1, but 300 pixels right of the avatar. Neither click may leave a selection
    // in the table.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, icon.center() + QPoint(300, 0));
    EXPECT_EQ(owner.clicked.size(), 1);
    EXPECT_TRUE(table->selectionModel()->selectedIndexes().isEmpty());
}

TEST_F(ChatListFixture, ANoticeScrolledOutOfViewAndBackIsHandedOnAgain)
{
    Owner owner;
    adapter.delegate = &owner;
    auto notice = row(kBase, V2TIMGroupTipsElem {}, false, false);
    notice->curMsg = std::make_shared<V2TIMMessage>();
    QList<ChatlistModelPtr> rows {notice};
    for (int i = 1; i <= 40; ++i)
        rows.append(row(kBase + i, V2TIMTextElem {"hi"}, false, false));
    adapter.reloadItems(rows); // at the end: the notice is out of view
    ResposeMenuTable *table = view->tableView();
    // Scrolls, lets the delayed layout run, then grabs the view so that the visible rows are
    // really painted. Without the paint, a notice would be neither seen nor noticed to be gone.
    const auto show = [&](bool top) {
        if (top)
            table->scrollToTop();
        else
            table->scrollToBottom();
        QCoreApplication::processEvents();
        view->grab();
    };
    show(false);
    EXPECT_TRUE(owner.tips.isEmpty());
    show(true);
    EXPECT_EQ(owner.tips.size(), 1);
    show(true); // still in view: the same showing
    EXPECT_EQ(owner.tips.size(), 1);
    // One paint without the notice ends its showing, so the next return to the top counts as a new
    // one.
    show(false);
    show(true);
    EXPECT_EQ(owner.tips.size(), 2);
}

TEST_F(ChatListFixture, ScrollToTopIsReportedOnceAfterTheLastMove)
{
    TopWatcher watcher;
    view->delegate = &watcher;
    QList<ChatlistModelPtr> rows;
    for (int i = 0; i < 50; ++i)
        rows.append(row(kBase + i * 400));
    // The 50 rows are 400 seconds apart, so each has a time line and the list is far taller than
    // the view.
    adapter.reloadItems(rows);
    QScrollBar *bar = view->tableView()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    QTimer &timer = view->scrollToTopTimer();
    EXPECT_EQ(timer.interval(), 250);
    EXPECT_TRUE(timer.isSingleShot());
    // The reload passed the top on its way to the newest message: that is
    // no stay at the top, and no older page is asked for.
    EXPECT_FALSE(timer.isActive());
    // Longer than the 250 ms interval, so a report started by mistake would have arrived by now.
    ASSERT_TRUE(outlastTimers(400));
    EXPECT_EQ(watcher.calls, 0);
    EXPECT_EQ(bar->value(), bar->maximum());

    // Moves below the top schedule nothing.
    bar->setValue(bar->maximum() / 2);
    // Long enough that the timer cannot run out during the next steps: an active timer then means
    // that a report is pending, and an idle one that it was called off.
    EXPECT_FALSE(timer.isActive());
    // Three arrivals at the top: one pending report, restarted each time.
    timer.setInterval(60 * 1000);
    bar->setValue(0);
    bar->setValue(5);
    EXPECT_FALSE(timer.isActive()); // left the top before the wait was over
    bar->setValue(0);
    // A resize while the list is at the top keeps the report pending and does not deliver it.
    view->resize(700, 480);
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(watcher.calls, 0);
    // It fires once.
    timer.setInterval(1);
    timer.start();
    EXPECT_TRUE(waitUntil([&] { return watcher.calls == 1; }));
    EXPECT_FALSE(timer.isActive());
    ASSERT_TRUE(outlastTimers(100));
    EXPECT_EQ(watcher.calls, 1);

    // An older page put in at the top does not report again by itself.
    timer.setInterval(60 * 1000);
    QList<ChatlistModelPtr> older;
    for (int i = 0; i < 10; ++i)
        older.append(row(kBase - 10000 + i));
    adapter.insertItemsAtTop(older);
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_EQ(bar->value(), 0);
    EXPECT_FALSE(timer.isActive());
    expectSectionsMatch();
}

TEST_F(ChatListFixture, AListThatShowedWholeKeepsItsNewestRowInViewAfterAnOlderPage)
{
    adapter.reloadItems({row(kBase), row(kBase + 400)});
    QScrollBar *bar = view->tableView()->verticalScrollBar();
    ASSERT_TRUE(waitForQueuedWork());
    // The case needs a list without a scroll range. A list that does scroll stays at value 0 after
    // an older page, as the test above shows; this one has to move to its end.
    ASSERT_EQ(bar->maximum(), 0);
    QList<ChatlistModelPtr> older;
    for (int i = 0; i < 30; ++i)
        older.append(row(kBase - 10000 + i * 10));
    adapter.insertItemsAtTop(older);
    ASSERT_TRUE(waitForQueuedWork());
    ASSERT_GT(bar->maximum(), 0);
    ResposeMenuTable *table = view->tableView();
    // The index is taken after the insertion, when the newest row has moved from 1 to 31. The
    // whole row must be visible, not just part of it.
    const QRect newest = table->visualRect(adapter.index(adapter.rowCount() - 1));
    EXPECT_TRUE(table->viewport()->rect().contains(newest)) << newest.y();
}

TEST(ChatListCellViewTest, TheAvatarIsDrawnRoundAndFollowsItsPicture)
{
    ChatListCellView cell;
    cell.direction = ChatMsgDirection::receiverDirection;
    V2TIMElem text = V2TIMTextElem {"hi"};
    cell.setupUI(&text);
    auto model = std::make_shared<ChatlistModel>();
    model->timElem = text;
    model->updateRowSize();
    const QRect rect(0, 0, 400, 100);
    const QRect icon = cell.layout(rect, model.get()).icon;
    ASSERT_EQ(icon.size(), QSize(40, 40));
    const auto paintWith = [&](const QColor &colour) {
        // Larger than the 40-pixel avatar area, so painting has to scale it as well as cut it
        // round.
        QImage avatar(60, 60, QImage::Format_ARGB32);
        avatar.fill(colour);
        QImage row(rect.size(), QImage::Format_ARGB32_Premultiplied);
        row.fill(Qt::white);
        QPainter p(&row);
        cell.paint(p, rect, model.get(), avatar, QDateTime::currentDateTime());
        return row;
    };
    // One cell paints all three. Going back to red shows that a picture kept from an earlier paint
    // is not used for a different one.
    for (const QColor colour : {QColor(Qt::red), QColor(Qt::blue), QColor(Qt::red)}) {
        const QImage row = paintWith(colour);
        EXPECT_EQ(QColor(row.pixel(icon.center())), colour);
        // Outside the circle, in the square's corner, the row shows through.
        EXPECT_EQ(QColor(row.pixel(icon.topLeft() + QPoint(1, 1))), QColor(Qt::white));
    }
}

// After the teacher changes her avatar her own rows show the new picture at
// once, those already listed and those a history brings later; others' rows
// keep theirs.
TEST_F(ChatListFixture, OwnRowsTakeTheNewAvatarAtOnce)
{
    // The address is shared by the whole process, so it is put back at the end. Only EXPECT checks
    // follow: a failing one does not leave the test before that.
    const std::optional<QString> before = Global::shared().iconURL;
    Global::shared().iconURL = QStringLiteral("https://cdn.example/old.png");
    auto mine = row(kBase, V2TIMTextElem {"我的"}, true);
    mine->faceUrl = QStringLiteral("https://cdn.example/old.png");
    auto theirs = row(kBase + 1, V2TIMTextElem {"学生的"});
    theirs->faceUrl = QStringLiteral("https://cdn.example/student.png");
    adapter.reloadItems({mine, theirs});

    // The test does not set the shared address to the new value itself; handling this notification
    // has to bring it in.
    NotificationCenter::defaultCenter().post(
        NotificationNames::updateUserIconFinish, QStringLiteral("https://cdn.example/new.png"));
    EXPECT_EQ(ChatViewAdapter::avatarAddress(*mine), "https://cdn.example/new.png");
    EXPECT_EQ(ChatViewAdapter::avatarAddress(*theirs), "https://cdn.example/student.png");
    // A message of hers from before the change, as a history page brings it.
    auto older = row(kBase - 1, V2TIMTextElem {"以前的"}, true);
    older->faceUrl = QStringLiteral("https://cdn.example/old.png");
    // This row was never given to the adapter and still carries the old address in faceUrl. For
    // own rows the answer therefore does not come from the row.
    EXPECT_EQ(ChatViewAdapter::avatarAddress(*older), "https://cdn.example/new.png");
    Global::shared().iconURL = before;
}

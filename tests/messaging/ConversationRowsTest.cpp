#include "messaging/conversations/ConversationRows.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace ConversationRows;

namespace {

MessageListModelPtr row(const QString &name, qint64 seconds = 0, const QString &id = {})
{
    auto r = std::make_shared<MessageListModel>();
    if (!name.isNull())
        r->userName = name;
    if (!id.isNull())
        r->userId = id;
    if (seconds)
        r->setReceiveTime(QDateTime::fromSecsSinceEpoch(seconds));
    return r;
}

QStringList names(const QList<MessageListModelPtr> &rows)
{
    QStringList out;
    for (const auto &r : rows)
        out << (r ? r->userName.value_or("-") : "null");
    return out;
}

QByteArray mention(const QJsonValue &ids, const QJsonValue &detail = QStringLiteral("@老师 看一下"),
    const QString &type = "member_mentioned")
{
    QJsonObject data;
    if (!ids.isUndefined())
        data["memberIds"] = ids;
    if (!detail.isUndefined())
        data["memberDetail"] = detail;
    return QJsonDocument(QJsonObject {{"type", type}, {"data", data}}).toJson();
}

} // namespace

TEST(MessageListModelTest, ReceiveTimeKeepsItsWholeSecondsAsTheSortKey)
{
    MessageListModel m;
    EXPECT_EQ(m.receiveTimeInterval(), 0);
    m.setReceiveTime(QDateTime::fromMSecsSinceEpoch(1'700'000'000'000 + 1900));
    EXPECT_EQ(m.receiveTimeInterval(), 1'700'000'001);
    m.setReceiveTime(QDateTime::fromMSecsSinceEpoch(-1900)); // toward zero, also before 1970
    EXPECT_EQ(m.receiveTimeInterval(), -1);
    m.setReceiveTime(std::nullopt);
    EXPECT_EQ(m.receiveTimeInterval(), 0);
}

TEST(ConversationRowsTest, NewestFirstIsStableAndPutsMissingRowsAndTimesLast)
{
    QList<MessageListModelPtr> rows {
        row("a", 10), nullptr, row("b", 30), row("c", 10), row("d"), row("e", 30)};
    sortRowsNewestFirst(rows);
    EXPECT_EQ(names(rows), QStringList({"b", "e", "a", "c", "null", "d"}));
}

TEST(ConversationRowsTest, MoveToTopKeepsTheOrderOfBothParts)
{
    QList<MessageListModelPtr> rows {row("a", 0, "c2c_1"), row("b", 0, "c2c_2"),
        row("c", 0, "c2c_1"), row("d"), row("e", 0, "c2c_3")};
    moveToTop(rows, QString("c2c_1"));
    EXPECT_EQ(names(rows), QStringList({"a", "c", "b", "d", "e"}));
    moveToTop(rows, std::nullopt); // an absent id matches rows without one
    EXPECT_EQ(names(rows), QStringList({"d", "a", "c", "b", "e"}));
}

TEST(ConversationRowsTest, SearchFiltersNamesIgnoringCaseInTheListOrder)
{
    const QList<MessageListModelPtr> all {row("Anna Li", 0, "c2c_anna"), row("", 0, "c2c_ann"),
        row(QString(), 0, "c2c_annie"), nullptr, row("王小明"), row("HANNAH"), row("annalise")};
    struct Case
    {
        QString text;
        QStringList found;
    } cases[] = {
        {"ann", {"Anna Li", "HANNAH", "annalise"}},
        {"ANN", {"Anna Li", "HANNAH", "annalise"}},
        {"li", {"Anna Li", "annalise"}},
        {" ", {"Anna Li"}}, // spaces take part
        {"小明", {"王小明"}},
        {"c2c", {}}, // ids are not searched
        {"zzz", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(names(searchRows(all, c.text)), c.found) << c.text.toStdString();
    EXPECT_EQ(searchRows(all, QString()).size(), all.size());
}

TEST(ConversationRowsTest, PreviewsByElementKind)
{
    struct Case
    {
        V2TIMElem elem;
        QString preview;
    } cases[] = {
        {V2TIMTextElem {"<b>hi</b>"}, "<b>hi</b>"},
        {V2TIMImageElem {}, "[图片]"},
        {V2TIMFaceElem {}, "[表情]"},
        {V2TIMFileElem {}, "[文件]"},
        {V2TIMGroupTipsElem {}, "[群操作消息]"},
        {V2TIMCustomElem {mention(QJsonArray {"t1"})}, "@老师 看一下"},
        {V2TIMCustomElem {mention(QJsonArray {"t1"}, 5)}, "[自定义消息]"},
        {V2TIMCustomElem {mention(QJsonArray {"t1"}, QJsonValue::Undefined)}, "[自定义消息]"},
        {V2TIMCustomElem {R"({"type":"temp_class","data":{"invite_code":"1"}})"}, "[自定义消息]"},
        {V2TIMCustomElem {"not json"}, "[自定义消息]"},
        {V2TIMCustomElem {}, "[自定义消息]"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(previewText(c.elem), c.preview);
}

TEST(ConversationRowsTest, OnlyUnreadMentionsOfTheTeacherCount)
{
    struct Case
    {
        const char *what;
        QByteArray data;
        bool isRead;
        bool mentions;
    } cases[] = {
        {"names the teacher", mention(QJsonArray {"s2", "t1"}), false, true},
        {"already read", mention(QJsonArray {"t1"}), true, false},
        {"someone else", mention(QJsonArray {"s2"}), false, false},
        {"ids are objects", mention(QJsonArray {QJsonObject {{"id", "t1"}}}), false, false},
        {"mixed kinds", mention(QJsonArray {"t1", 3}), false, false},
        {"ids not an array", mention("t1"), false, false},
        {"type contains the word", mention(QJsonArray {"t1"}, "x", "group_member_mentioned"), false,
            true},
        {"another type", mention(QJsonArray {"t1"}, "x", "temp_class"), false, false},
        {"not JSON", "{oops", false, false},
        {"empty", {}, false, false},
    };
    for (const Case &c : cases) {
        V2TIMMessage m;
        m.elem = V2TIMCustomElem {c.data};
        m.isRead = c.isRead;
        EXPECT_EQ(mentionsUser(m, "t1"), c.mentions) << c.what;
        EXPECT_FALSE(mentionsUser(m, QString())) << c.what; // no stored user id
    }
    V2TIMMessage text;
    text.elem = V2TIMTextElem {"@t1"};
    EXPECT_FALSE(mentionsUser(text, "t1"));
}

TEST(ConversationRowsTest, RowsAreForPreviewableLastMessagesOnly)
{
    V2TIMConversation c;
    EXPECT_FALSE(qualifiesForRow(c));
    c.lastMessage = std::make_shared<V2TIMMessage>();
    EXPECT_FALSE(qualifiesForRow(c)); // no element (a sound, a video)
    for (const V2TIMElem &e : {V2TIMElem(V2TIMTextElem {}), V2TIMElem(V2TIMCustomElem {}),
             V2TIMElem(V2TIMImageElem {}), V2TIMElem(V2TIMFileElem {}), V2TIMElem(V2TIMFaceElem {}),
             V2TIMElem(V2TIMGroupTipsElem {})}) {
        c.lastMessage->elem = e;
        EXPECT_TRUE(qualifiesForRow(c));
    }
}

TEST(ConversationRowsTest, TotalsAreThirtyTwoBitSums)
{
    auto a = row("a");
    a->unreadNum = 3;
    auto b = row("b");
    b->unreadNum = 4;
    EXPECT_EQ(unreadTotal(QList<MessageListModelPtr> {a, nullptr, b}), 7);
    auto c1 = std::make_shared<V2TIMConversation>();
    c1->unreadCount = std::numeric_limits<int>::max();
    auto c2 = std::make_shared<V2TIMConversation>();
    c2->unreadCount = 5;
    EXPECT_EQ(unreadTotal(QList<V2TIMConversationPtr> {c1, c2, nullptr}),
        std::numeric_limits<qint32>::max());
    EXPECT_EQ(plainId("group_group_abc"), "abc");
    EXPECT_EQ(plainId("c2c_s1"), "s1");
}

/*
 * Checks two small conversions without any server: GroupChatType to and from its text, and a
 * lesson's id and two flags read from JSON. Both answer unsuitable input with nullopt instead of a
 * default value.
 */
#include "api/GroupChatType.h"
#include "api/ScheduleDetailmodel.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

TEST(GroupChatTypeTest, RawValuesRoundTripAndOtherTextsGiveNothing)
{
    const std::pair<GroupChatType, const char *> kinds[] = {
        {GroupChatType::PRIVATE, "Private"},
        {GroupChatType::PUBLIC, "Public"},
        {GroupChatType::CHATROOM, "ChatRoom"},
        {GroupChatType::AVCHATROOM, "AVChatRoom"},
        {GroupChatType::BCHATROOM, "BChatRoom"},
    };
    for (const auto &[kind, raw] : kinds) {
        EXPECT_EQ(groupChatTypeRawValue(kind), raw);
        EXPECT_EQ(groupChatTypeFromRawValue(raw), kind);
    }
    // Matching is exact, including case: private gives nothing although Private is known.
    for (const char *other : {"Work", "private", "", "Meeting"})
        EXPECT_EQ(groupChatTypeFromRawValue(other), std::nullopt) << other;
}

TEST(ScheduleDetailmodelTest, ReadsTheLessonsIdAndReportFlags)
{
    const struct
    {
        const char *json;
        // nullopt covers a missing field and one of the wrong kind. The number 12 is not turned
        // into text, nor the text "true" into a bool, and null does not become false.
        std::optional<QString> tableId;
        std::optional<bool> prepared;
        std::optional<bool> push;
    } cases[] = {
        {R"({"id":"8202403050","prepared":true,"push":false})", QStringLiteral("8202403050"), true,
            false},
        {R"({"id":"1"})", QStringLiteral("1"), std::nullopt, std::nullopt},
        {R"({"id":12,"prepared":"true","push":null})", std::nullopt, std::nullopt, std::nullopt},
        {R"([1,2])", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        const QJsonDocument doc = QJsonDocument::fromJson(c.json);
        // An array document has to go through array(), because object() would give an empty object
        // for it and the [1,2] case would then test {}.
        const ScheduleDetailmodel m(
            doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object()));
        EXPECT_EQ(m.tableId, c.tableId) << c.json;
        EXPECT_EQ(m.prepared, c.prepared) << c.json;
        EXPECT_EQ(m.push, c.push) << c.json;
    }
    const ScheduleDetailmodel empty;
    EXPECT_FALSE(empty.tableId || empty.prepared || empty.push);
}

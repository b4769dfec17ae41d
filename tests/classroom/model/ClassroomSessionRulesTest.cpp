/*
 * Checks the classroom's session rules as plain functions: values go in, and the returned map,
 * message or optional is compared, with no room opened. The rules cover the user type, the login
 * and room maps, the device report, the end of entry, the first student and what is posted when a
 * lesson is left to be reported. Many cases pass absent or odd input, since the rules answer with
 * a default or with nothing. The last test uses the shared RoomUIGargetManager and leaves it
 * empty.
 */
#include "classroom/model/ClassroomSessionRules.h"
#include "classroom/model/RoomUIGargetManager.h"

#include <gtest/gtest.h>

using namespace ClassroomSessionRules;

TEST(ClassroomSessionRules, UserTypeFromStoredRole)
{
    // A stored role counts only when it reads as a decimal number; anything else becomes 2. "0x3"
    // shows that hexadecimal is not accepted, since it would otherwise give 3.
    const std::pair<QVariant, qint32> cases[] = {
        {QVariant(), 2},
        {QVariant(QString()), 2},
        {QVariant(QStringLiteral("3")), 3},
        {QVariant(QStringLiteral("2")), 2},
        {QVariant(QStringLiteral("teacher")), 2},
        {QVariant(QStringLiteral("0x3")), 2},
    };
    for (const auto &[stored, type] : cases) {
        SCOPED_TRACE(stored.toString().toStdString());
        EXPECT_EQ(userTypeFromStored(stored), type);
    }
}

TEST(ClassroomSessionRules, LoginAndRoomInfo)
{
    ScheduleDetailmodel lesson;
    lesson.tableId = QStringLiteral("L1");
    const QVariantMap login
        = loginInfo(QStringLiteral("王老师"), QStringLiteral("t1"), lesson, QStringLiteral("3"));
    EXPECT_EQ(login.value("userName").toString(), QStringLiteral("王老师"));
    EXPECT_EQ(login.value("userId").toString(), QStringLiteral("t1"));
    EXPECT_EQ(login.value("classId").toString(), QStringLiteral("L1"));
    EXPECT_EQ(login.value("userType").toInt(), 3);
    const QVariantMap bare = roomInfo(QString(), std::nullopt, std::nullopt);
    EXPECT_EQ(bare.value("userId").toString(), QString());
    EXPECT_EQ(bare.value("classId").toString(), QString());
    // value() returns an empty variant for a missing key, so only contains() can tell that
    // userType was left out of the map.
    EXPECT_FALSE(bare.contains("userType"));
}

TEST(ClassroomSessionRules, ReadyDeviceReport)
{
    // The second argument works in reverse: false reports the microphone on, true reports it off.
    // The camera is left unset instead of being reported as off.
    const ProtoMsg::DevicesProps on = readyDeviceProps(QStringLiteral("t1"), false);
    EXPECT_EQ(on.uid(), "t1");
    EXPECT_EQ(on.microphonestatus(), ProtoMsg::DEVICE_STATUS_ON);
    EXPECT_FALSE(on.has_camerastatus());
    const ProtoMsg::DevicesProps off = readyDeviceProps(QVariant(5), true);
    // An id that is not text is left out of the message. The number 5 is not turned into "5".
    EXPECT_FALSE(off.has_uid());
    EXPECT_EQ(off.microphonestatus(), ProtoMsg::DEVICE_STATUS_OFF);
}

TEST(ClassroomSessionRules, EntryCompletesOnAnyActionContainingSuccess)
{
    // The word may stand anywhere in the action, so "join success ok" completes the entry as well.
    const std::pair<const char *, bool> cases[]
        = {{"success", true}, {"join success ok", true}, {"ready", false}, {"", false}};
    for (const auto &[action, done] : cases) {
        ProtoMsg::MemberReconnect m;
        m.set_action(action);
        EXPECT_EQ(completesEntry(&m), done) << action;
    }
    // Here the action was never set, unlike the empty text in the table. Both this message and a
    // null pointer must answer false.
    ProtoMsg::MemberReconnect none;
    EXPECT_FALSE(completesEntry(&none));
    EXPECT_FALSE(completesEntry(nullptr));
}

TEST(ClassroomSessionRules, FirstStudentOfTheLesson)
{
    ScheduleDetailmodel lesson;
    // Without any names the student gets a placeholder name, while the id of an absent lesson
    // stays empty.
    EXPECT_EQ(firstStudent(lesson).name, QStringLiteral("未知学生"));
    EXPECT_EQ(firstStudent(std::nullopt).studentId, QString());
    lesson.studentNameList = QStringList {QStringLiteral("小明"), QStringLiteral("小红")};
    // Two names but one id: the first entry of each list is taken, so the lists need not have
    // equal length.
    lesson.studentIdList = QStringList {QStringLiteral("s1")};
    EXPECT_EQ(firstStudent(lesson).name, QStringLiteral("小明"));
    EXPECT_EQ(firstStudent(lesson).studentId, QStringLiteral("s1"));
}

TEST(ClassroomSessionRules, CheckReportObject)
{
    // Both flags are optional because an absent value is a case of its own, apart from true and
    // false.
    const auto lessonWith = [](std::optional<bool> push, std::optional<bool> prepared) {
        ScheduleDetailmodel l;
        l.tableId = QStringLiteral("L1");
        l.push = push;
        l.prepared = prepared;
        return std::optional<ScheduleDetailmodel>(l);
    };
    struct Case
    {
        const char *name;
        std::optional<ScheduleDetailmodel> lesson;
        bool temp;
        double now, end;
        const char *expected; // "lesson", "refresh" or nullptr for nothing posted
    };
    // The second row is the only one that posts the lesson: prepared, not pushed, and 200 is past
    // the end at 100. Every other row changes one thing from it. The end itself is not past, so
    // 100 against 100 gives "refresh", and a temporary classroom posts nothing even when all else
    // fits.
    const Case cases[] = {
        {"temporary classroom", lessonWith(false, true), true, 200, 100, nullptr},
        {"prepared, not pushed, after the end", lessonWith(false, true), false, 200, 100, "lesson"},
        {"before the end", lessonWith(false, true), false, 50, 100, "refresh"},
        {"exactly at the end", lessonWith(false, true), false, 100, 100, "refresh"},
        {"prepared absent", lessonWith(false, std::nullopt), false, 200, 100, "refresh"},
        {"already pushed", lessonWith(true, true), false, 200, 100, "refresh"},
        {"no lesson", std::nullopt, false, 200, 100, "refresh"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto object = checkReportObject(c.lesson, c.temp, c.now, c.end);
        if (!c.expected) {
            EXPECT_FALSE(object);
            // There is no object to look into here, so the checks below must be skipped.
            continue;
        }
        ASSERT_TRUE(object);
        if (QString::fromLatin1(c.expected) == QLatin1String("lesson"))
            EXPECT_EQ(object->value<ScheduleDetailmodel>().tableId, QStringLiteral("L1"));
        else
            EXPECT_EQ(object->toString(), QStringLiteral("refresh"));
    }
}

TEST(RoomUIGargetManagerTest, ClearAllEmptiesEveryList)
{
    auto &m = RoomUIGargetManager::shared();
    QObject view;
    m.rewardList.insert("s1", 3);
    // The same stack object goes into three lists, so clearAll() may only drop the pointers.
    // Deleting them would destroy an object the test still owns.
    m.mouseTrackViewList.insert("s1", &view);
    m.oldLazerViewList.insert("s1", &view);
    m.lianmaiUIList.insert("s1", &view);
    m.memStatusList.insert("s1", nullptr);
    // Checked first, so that the later isEmpty() cannot pass merely because nothing was ever
    // counted.
    EXPECT_FALSE(m.isEmpty());
    m.clearAll();
    EXPECT_TRUE(m.isEmpty());
}

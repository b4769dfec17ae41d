/*
 * Checks the rules behind the schedule screen as plain calculations: lesson times and countdowns,
 * card and popup positions, the calendar grid, card texts, and the plans for opening reports,
 * files and classrooms. Most tests run a table of inputs and expected results through one
 * function. Those that depend on the current time hold a FixedClock, which replaces the
 * process-wide clock and zone until it goes out of scope. The time helpers build lesson texts
 * against that same moment, so they only fit tests that use the default clock. StartCountdown is
 * tested first as a bare state machine and then through its real timer.
 */
#include "schedule/model/CalendarMonth.h"
#include "schedule/model/EntryRules.h"
#include "schedule/model/LessonActionPlans.h"
#include "schedule/model/LessonCard.h"
#include "schedule/model/LessonTime.h"
#include "schedule/model/Placements.h"
#include "schedule/model/StartCountdown.h"
#include "schedule/model/TempClassroomLesson.h"

#include "TestSupport.h"

#include <QJsonDocument>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

const QDateTime kNow(QDate(2024, 3, 5), QTime(10, 0, 0), QTimeZone::utc());
constexpr int kOffset = 3600; // the local zone for these tests: one hour east

// A fixed clock and zone for the duration of a test.
struct FixedClock
{
    FixedClock(const QDateTime &now = kNow)
    {
        // Clock and zone offset are set together because the helpers below add kOffset to kNow;
        // replacing just one would shift every lesson by an hour.
        LessonTime::setClock([now] { return now; });
        LessonTime::setLocalOffsetForTesting(kOffset);
    }
    ~FixedClock()
    {
        // An empty function and no offset remove the overrides, so later tests do not inherit the
        // fixed time.
        LessonTime::setClock({});
        LessonTime::setLocalOffsetForTesting(std::nullopt);
    }
};

// The lesson time text whose wall clock is `seconds` (fractions allowed in
// milliseconds) after the local now.
QString wallClockIn(double seconds)
{
    // kNow is in UTC, so the offset is added by hand to print local wall time: 10 seconds ahead
    // gives "2024-03-05 11:00:10". The text holds whole seconds only, so a fraction is lost.
    return kNow.addMSecs(qint64(seconds * 1000) + kOffset * 1000LL)
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A negative start gives a lesson that has already begun: -600 with the default length is ten
// minutes in, with fifty left.
ScheduleDetailmodel lessonStartingIn(double seconds, double lengthSeconds = 3600)
{
    ScheduleDetailmodel l;
    l.timeFrom = wallClockIn(seconds);
    l.timeTo = wallClockIn(seconds + lengthSeconds);
    return l;
}

} // namespace

TEST(LessonTimeTest, SecondsUntilStartKeepTheEightSecondLead)
{
    FixedClock clock;
    struct Case
    {
        double startIn;
        qint64 expected;
    };
    // The result is the distance to the start less eight: 1808 gives 1800. At exactly 8 the
    // remainder is 0, which already counts as not upcoming, so a countdown never begins at zero.
    const Case cases[] = {
        {10, 2},
        {5, LessonTime::notUpcoming},
        {8, LessonTime::notUpcoming},
        {-60, LessonTime::notUpcoming},
        {1808, 1800},
        {18008, 18000},
    };
    for (const Case &c : cases) {
        const ScheduleDetailmodel l = lessonStartingIn(c.startIn);
        EXPECT_EQ(LessonTime::secondsUntilStart(&l), c.expected) << c.startIn;
    }
    // A default lesson has "0" as its start text, which cannot be read as a time; like an empty
    // text or a null lesson, it ends in notUpcoming and not in an error.
    ScheduleDetailmodel unreadable;
    EXPECT_EQ(LessonTime::secondsUntilStart(&unreadable), LessonTime::notUpcoming) << "\"0\"";
    unreadable.timeFrom = QString();
    EXPECT_EQ(LessonTime::secondsUntilStart(&unreadable), LessonTime::notUpcoming);
    EXPECT_EQ(LessonTime::secondsUntilStart(nullptr), LessonTime::notUpcoming);
}

TEST(LessonTimeTest, BadgeStatesFollowTheDistanceToStartAndEnd)
{
    FixedClock clock;
    using S = LessonTime::Badge::State;
    struct Case
    {
        double startIn; // wall-clock seconds, so 8 more than R
        double length;
        S state;
        qint64 seconds;
    };
    // R is the start distance less the eight-second lead. The countdown shows for R from 1 to
    // 1800, so 1808 is the last start that shows it. The final row began two hours ago and lasted
    // one, so it ended an hour ago.
    const Case cases[] = {
        {1808, 3600, S::Countdown, 1800},
        {1809, 3600, S::Hidden, 0}, // R = 1801
        {9, 3600, S::Countdown, 1},
        {-600, 3600, S::Hidden, 0}, // running
        {-7200, 3600, S::Ended, 0},
    };
    for (const Case &c : cases) {
        const ScheduleDetailmodel l = lessonStartingIn(c.startIn, c.length);
        const auto badge = LessonTime::badgeFor(l.timeFrom, l.timeTo);
        EXPECT_EQ(badge.state, c.state) << c.startIn;
        EXPECT_EQ(badge.seconds, c.seconds) << c.startIn;
    }
    EXPECT_EQ(LessonTime::badgeFor("2024/03/05 10:00", "x").state, S::Unreadable);
}

TEST(StartCountdownTest, ReloadsPickTheTimerAndTicksCountDown)
{
    using A = StartCountdown::Action;
    using St = StartCountdown::State;
    struct Case
    {
        bool empty;
        qint64 nearest;
        A action;
        St state;
    };
    // The boundaries sit at half an hour and five hours: 1 to 1800 arms the seconds timer, 1801 to
    // 17999 the minutes timer, and anything else stops. The first row pairs an empty list with
    // 100, which alone would arm seconds, to show that emptiness wins.
    const Case cases[] = {
        {true, 100, A::Stop, St::Stopped},
        {false, 1, A::ArmSeconds, St::Seconds},
        {false, 1800, A::ArmSeconds, St::Seconds},
        {false, 1801, A::ArmMinutes, St::Minutes},
        {false, 17999, A::ArmMinutes, St::Minutes},
        {false, 18000, A::Stop, St::Stopped},
        {false, 0, A::Stop, St::Stopped},
        {false, LessonTime::notUpcoming, A::Stop, St::Stopped},
    };
    for (const Case &c : cases) {
        StartCountdown m;
        m.reload(false, 1850); // a running count first: every reload replaces it
        EXPECT_EQ(m.reload(c.empty, c.nearest), c.action) << c.nearest;
        EXPECT_EQ(m.state(), c.state) << c.nearest;
    }

    // Minutes switch to seconds once the count is within half an hour.
    StartCountdown m;
    // 1850 is above 1800, so it starts in minutes. One tick takes off 60 and leaves 1790, which is
    // within the half hour and moves the count to seconds.
    m.reload(false, 1850);
    EXPECT_EQ(m.tick(), A::ArmSeconds);
    EXPECT_EQ(m.startDuration(), 1790);
    EXPECT_EQ(m.state(), St::Seconds);

    // One notification when the seconds reach zero, none after.
    m.reload(false, 2);
    // The first tick goes from 2 to 1 and asks for nothing; the second reaches zero and notifies.
    // The third finds the count stopped, which keeps the notification from repeating.
    EXPECT_EQ(m.tick(), A::None);
    EXPECT_EQ(m.tick(), A::StopAndNotify);
    EXPECT_EQ(m.tick(), A::None);
}

TEST(StartCountdownTest, TheTimerTicksAndNotifiesOnceAtZero)
{
    StartCountdownTimer timer;
    // Shrinks a second to 5 ms, so a count of 3 ends after about 15 ms.
    timer.setMillisecondsPerSecond(5);
    int ticks = 0, reached = 0;
    timer.onTick = [&] { ++ticks; };
    timer.onReached = [&] { ++reached; };
    timer.reload(false, 3);
    // Reported in the countdown's own seconds, unaffected by the shortened time scale.
    EXPECT_EQ(timer.intervalSeconds(), 1);
    ASSERT_TRUE(waitUntil([&] { return reached == 1; }));
    // Waiting on after the notification gives a surplus tick or a second notification time to show
    // up in the counts below.
    ASSERT_TRUE(outlastTimers(100)); // twenty of its seconds
    // The tick that reaches zero is reported as well: 3 to 2, 2 to 1, 1 to 0.
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(reached, 1);
    EXPECT_FALSE(timer.running());

    timer.reload(false, 4000);
    EXPECT_EQ(timer.intervalSeconds(), 60);
    // Reloading with an empty list has to stop the minute timer armed just above, despite the
    // valid 10.
    timer.reload(true, 10);
    EXPECT_FALSE(timer.running());
}

TEST(PlacementsTest, CardsSitUnderTheirAnchorInBottomUpCoordinates)
{
    using P = Placements::ListCard;
    struct Case
    {
        P card;
        int count;
        QRectF anchor;
        QRectF expected;
    };
    // Rows are 32 high and the list stops growing at seven: ten reports give 224. The card ends 3
    // below its anchor, so three reports start at 300 - 3 - 96 = 201. A card that would go below
    // the window is held at 3, as in the row with the anchor at 40. Report cards share their right
    // edge with the anchor: 92 + 208 = 300.
    const Case cases[] = {
        {P::Report, 3, {200, 300, 100, 28}, {92, 201, 208, 96}},
        {P::Report, 10, {200, 300, 100, 28}, {92, 73, 208, 224}},
        {P::Report, 0, {200, 300, 100, 28}, {92, 297, 208, 0}},
        {P::Report, 5, {200, 40, 100, 28}, {92, 3, 208, 160}},
        {P::Replay, 2, {200, 300, 20, 20}, {152, 233, 100, 64}},
        {P::StudyResource, 1, {200, 300, 100, 28}, {192, 265, 118, 32}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Placements::listCard(c.card, c.count, c.anchor), c.expected) << c.count;

    // The same gap and floor apply here: 200 - 3 - 50 = 147, while an anchor at 30 would give -23
    // and is held at 3. The width is the anchor's own.
    EXPECT_EQ(Placements::channelSwitchCard({100, 200, 72, 20}), QRectF(100, 147, 72, 50));
    EXPECT_EQ(Placements::channelSwitchCard({100, 30, 72, 20}), QRectF(100, 3, 72, 50));
    // Flipping uses the card's top edge: 600 - (201 + 96) = 303. The x position and size stay as
    // they are.
    EXPECT_EQ(Placements::toTopDown({92, 201, 208, 96}, 600), QRectF(92, 303, 208, 96));

    // The card's previous lower edge is an input to its height limit, so the starting value has to
    // be passed in for a first showing.
    const double first = Placements::videoTipsFirstMinY;
    EXPECT_EQ(Placements::videoTipsCard(std::nullopt, 1, 630, first), QRectF(280, 336, 300, 70));
    EXPECT_EQ(Placements::videoTipsCard(QRectF(600, 200, 20, 20), 3, 630, first),
        QRectF(305, 210, 300, 150));
    // Many items: 30 short of the top, measured from where the card stood
    // before, not from its new place.
    EXPECT_EQ(Placements::videoTipsCard(QRectF(600, 200, 20, 20), 20, 630, first).height(), 274);
    // With the card last at 210 the limit is 630 - 30 - 210 = 390, more than the 274 of the line
    // above, so the same call can give another height the second time.
    EXPECT_EQ(Placements::videoTipsCard(QRectF(600, 200, 20, 20), 20, 630, 210).height(), 390);
    // In a window of 300 no room is left above the starting position, and the height stops at zero
    // instead of turning negative.
    EXPECT_EQ(Placements::videoTipsCard(std::nullopt, 3, 300, first).height(), 0);
}

TEST(EntryRulesTest, BoardGeometryFromTheVisibleFrame)
{
    // The two shapes use opposite margins: this one has space at the top and none at the side, the
    // wider one the reverse. An icon width is given only for the wider one, so callers must check
    // for it.
    const auto narrow = EntryRules::boardGeometry({1920, 1080});
    EXPECT_DOUBLE_EQ(narrow.topSpace, 7.5);
    EXPECT_DOUBLE_EQ(narrow.leftCapSpace, 0);
    EXPECT_FALSE(narrow.iconWidth);
    const auto wide = EntryRules::boardGeometry({2560, 1080});
    EXPECT_NEAR(wide.leftCapSpace, 306.09, 0.01);
    EXPECT_DOUBLE_EQ(wide.topSpace, 0);
    ASSERT_TRUE(wide.iconWidth);
    EXPECT_NEAR(*wide.iconWidth, 243.48, 0.01);
}

TEST(EntryRulesTest, UserCodeNeedsBothIdsEqualAndTheLastMatchWins)
{
    const QJsonArray list = QJsonDocument::fromJson(R"([
        {"userId":"1001","userCode":5001},{"userId":"2001","userCode":5002},
        {"userCode":7},{"userId":"1001","userCode":5009}])")
                                .array();
    // The teacher has two entries, 5001 and 5009, and the later one is taken.
    EXPECT_EQ(EntryRules::userCodeFor(list, QStringLiteral("1001")), 5009);
    EXPECT_EQ(EntryRules::userCodeFor(list, QStringLiteral("9999")), std::nullopt);
    EXPECT_EQ(EntryRules::userCodeFor(list, std::nullopt), std::nullopt)
        << "an entry without an id never matches a teacher without one";
    EXPECT_EQ(EntryRules::userCodeFor(std::nullopt, QStringLiteral("1001")), std::nullopt);
    // The last match decides even when its code is unusable: "x" is no number, so there is no
    // result, and the earlier 5001 is not used instead.
    const QJsonArray lastWithoutCode = QJsonDocument::fromJson(
        R"([{"userId":"1001","userCode":5001},{"userId":"1001","userCode":"x"}])")
                                           .array();
    EXPECT_EQ(EntryRules::userCodeFor(lastWithoutCode, QStringLiteral("1001")), std::nullopt);
}

TEST(EntryRulesTest, RoomIdsOutsideTheRoomRangeAreRefused)
{
    // Valid ids run from 0, itself included, to 2147483647, the largest signed 32-bit value. One
    // more is refused rather than wrapped to a negative number.
    EXPECT_EQ(EntryRules::roomId(0), 0);
    EXPECT_EQ(EntryRules::roomId(2147483647LL), 2147483647);
    EXPECT_EQ(EntryRules::roomId(2147483648LL), std::nullopt);
    EXPECT_EQ(EntryRules::roomId(-1), std::nullopt);
    EXPECT_EQ(EntryRules::roomId(std::nullopt), std::nullopt);
}

TEST(CalendarMonthTest, TheFirstColumnFollowsTheFirstWeekday)
{
    struct Case
    {
        QDate first;
        int firstWeekday; // Sunday 1
        int column;
    };
    // With Sunday as 1, the column is (weekday of the 1st - first weekday + 7) mod 7. Friday is 6,
    // so weeks from Monday give 4, and weeks from Saturday give (6 - 7 + 7) mod 7 = 6.
    const Case cases[] = {
        {QDate(2024, 9, 1), 1, 0}, // a Sunday, weeks from Sunday
        {QDate(2024, 9, 1), 2, 6}, // a Sunday, weeks from Monday
        {QDate(2024, 3, 1), 1, 5}, // a Friday
        {QDate(2024, 3, 1), 2, 4}, {QDate(2024, 3, 1), 7, 6}, // weeks from Saturday
    };
    for (const Case &c : cases)
        EXPECT_EQ(CalendarMonth::firstColumn(c.first, c.firstWeekday), c.column)
            << c.first.toString().toStdString() << " " << c.firstWeekday;

    // Qt counts Monday as 1 and Sunday as 7, while the calendar functions count from Sunday as 1,
    // so weekdays from Qt must be converted first.
    EXPECT_EQ(CalendarMonth::sundayFirst(Qt::Monday), 2);
    EXPECT_EQ(CalendarMonth::sundayFirst(Qt::Sunday), 1);
    EXPECT_EQ(CalendarMonth::columnWeekdays(2)[6], 1) << "Monday first puts Sunday last";

    // March 2024 from Sunday: 31 days starting in column 5 fill six rows.
    const auto grid = CalendarMonth::cells(QDate(2024, 3, 17), 1);
    // A day sits at first column + day - 1, so the 31st is at 5 + 31 - 1 = 35. Cells before the
    // 1st and after the last day are empty, and the day within the passed date, here the 17th, has
    // no influence.
    EXPECT_FALSE(grid[4]);
    EXPECT_EQ(grid[5], QDate(2024, 3, 1));
    EXPECT_EQ(grid[35], QDate(2024, 3, 31));
    EXPECT_FALSE(grid[36]);
}

TEST(CalendarMonthTest, MonthStepsClampTheDayAndCrossYears)
{
    struct Case
    {
        QDate from;
        int step;
        QDate to;
        const char *title;
    };
    // A day the target month lacks becomes its last day: 31 January goes to 29 February in leap
    // year 2024, and 31 March 2023 goes back to the 28th.
    const Case cases[] = {
        {QDate(2024, 12, 10), 1, QDate(2025, 1, 10), "2025年01月"},
        {QDate(2025, 1, 10), -1, QDate(2024, 12, 10), "2024年12月"},
        {QDate(2024, 1, 31), 1, QDate(2024, 2, 29), "2024年02月"},
        {QDate(2023, 3, 31), -1, QDate(2023, 2, 28), "2023年02月"},
        {QDate(2024, 5, 31), 1, QDate(2024, 6, 30), "2024年06月"},
    };
    for (const Case &c : cases) {
        const QDate to = CalendarMonth::stepMonth(c.from, c.step);
        EXPECT_EQ(to, c.to);
        EXPECT_EQ(CalendarMonth::title(to), QString::fromUtf8(c.title));
    }
    EXPECT_EQ(
        CalendarMonth::monthTextFromTitle(QStringLiteral("2024年03月")), QStringLiteral("2024-03"));
}

TEST(CalendarMonthTest, MarksNamesAndDayTexts)
{
    // Only zero-padded text marks a day. The number 5 is ignored, and "2024-3-6" does not mark 6
    // March.
    const QVariantList marks {QVariantMap {{"day", "2024-03-05"}}, QVariantMap {{"day", 5}},
        QVariantMap {{"day", "2024-3-6"}}};
    EXPECT_TRUE(CalendarMonth::hasClass(marks, QDate(2024, 3, 5)));
    EXPECT_FALSE(CalendarMonth::hasClass(marks, QDate(2024, 3, 6)));
    EXPECT_FALSE(CalendarMonth::hasClass({}, QDate(2024, 3, 5)));

    // 23:30 on a Saturday in UTC is already Sunday in China.
    EXPECT_EQ(
        CalendarMonth::weekdayString(QDateTime(QDate(2024, 3, 9), QTime(23, 30), QTimeZone::utc())),
        QStringLiteral("星期天"));
    EXPECT_EQ(
        CalendarMonth::weekdayString(QDateTime(QDate(2024, 3, 5), QTime(4, 0), QTimeZone::utc())),
        QStringLiteral("星期二"));
    EXPECT_EQ(CalendarMonth::chineseDayString(QDate(2024, 3, 5)), QStringLiteral("2024年03月05日"));
    EXPECT_EQ(CalendarMonth::dayString(QDate(2024, 3, 5)), QStringLiteral("2024-03-05"));

    // The date is kept and relabelled as midnight UTC; it is not a conversion of the instant. A
    // real conversion could move 23:59 to another date, depending on the machine's zone.
    const QDateTime local(QDate(2024, 3, 5), QTime(23, 59));
    EXPECT_EQ(
        CalendarMonth::toUTC(local), QDateTime(QDate(2024, 3, 5), QTime(0, 0), QTimeZone::utc()));
}

TEST(LessonCardTest, CardStatesOfALesson)
{
    FixedClock clock;
    ScheduleDetailmodel none;
    // A null lesson still gives a drawable card: the student label without names, the one-to-many
    // type, and no badge or replay.
    const LessonCard blank = LessonCard::of(nullptr);
    EXPECT_EQ(blank.students, QStringLiteral("学生:"));
    EXPECT_EQ(blank.courseType, QStringLiteral("一对多"));
    EXPECT_FALSE(blank.badgeShown);
    EXPECT_FALSE(blank.replayShown);

    // 1808 seconds ahead is 1800 after the lead, the longest countdown a badge shows, which
    // appears below as 30:00.
    ScheduleDetailmodel l = lessonStartingIn(1808);
    l.studentNameList = QStringList {"甲", "乙", "丙"};
    l.classType = 0;
    l.prepared = true;
    l.push = true;
    l.switchShow = true;
    l.channelKey = QStringLiteral("T");
    l.studentVideoUrlList = QList<StudentVideoPtr> {std::make_shared<StudentVideoURLListModel>()};
    l.reportListOpened = true;
    LessonCard c = LessonCard::of(&l);
    EXPECT_EQ(c.students, QStringLiteral("学生:甲、乙、丙"));
    EXPECT_EQ(c.courseType, QStringLiteral("一对一"));
    EXPECT_EQ(c.reportTitle, QStringLiteral("查看报告"));
    EXPECT_EQ(c.channelTitle, QStringLiteral("通道T"));
    EXPECT_TRUE(c.channelShown);
    EXPECT_TRUE(c.reportArrowUp);
    EXPECT_TRUE(c.badgeShown);
    EXPECT_EQ(c.badgeSeconds, 1800);
    EXPECT_TRUE(c.replayShown);
    EXPECT_EQ(countdownText(c.badgeSeconds), QStringLiteral("倒计时:30:00"));

    // Assigning a fresh lesson drops everything set above, so the videos have to be given again.
    // Otherwise replay would be hidden for lack of videos and not because the lesson is running.
    l = lessonStartingIn(-600); // running: neither badge nor replay
    l.studentVideoUrlList = QList<StudentVideoPtr> {std::make_shared<StudentVideoURLListModel>()};
    l.prepared = false;
    c = LessonCard::of(&l);
    EXPECT_FALSE(c.badgeShown);
    EXPECT_FALSE(c.replayShown);
    EXPECT_FALSE(c.reportShown);
    EXPECT_EQ(c.studyTitle, QStringLiteral("未备课"));
    // An unprepared lesson keeps its study button, but at half opacity and moved to where the
    // hidden report button would be.
    EXPECT_EQ(c.studyAlpha, 0.5);
    EXPECT_TRUE(c.studyInReportPlace);

    l.timeFrom = QStringLiteral("08:05");
    l.timeTo = QStringLiteral("2024-03-05 09:35:00");
    c = LessonCard::of(&l);
    EXPECT_FALSE(c.badgeShown) << "unreadable times show no badge";
    // The default lesson's "0" texts are shown as they stand, while readable times are cut to
    // hours and minutes, as the next check shows.
    EXPECT_EQ(LessonCard::of(&none).time, QStringLiteral("0~0"));
    l.timeFrom = QStringLiteral("2024-03-05 08:05:00");
    EXPECT_EQ(LessonCard::of(&l).time, QStringLiteral("08:05~09:35"));

    EXPECT_EQ(countdownText(61), QStringLiteral("倒计时:01:01"));
    EXPECT_EQ(countdownText(59), QStringLiteral("倒计时:00:59"));
    EXPECT_EQ(countdownText(0), QStringLiteral("倒计时:00:00"));
}

TEST(LessonActionPlansTest, AddressesOrdersAndFileKinds)
{
    EXPECT_EQ(LessonActionPlans::reportAddress("http://r/", true, "42"),
        QStringLiteral("http://r/studyreport?id=42"));
    // The id is percent-encoded, so its & and = stay part of the id instead of adding a parameter
    // x to the address. A missing flag leads to the same report page as an unset one would:
    // checkreport, not studyreport.
    EXPECT_EQ(LessonActionPlans::reportAddress("http://r/", std::nullopt, "4&x=1"),
        QStringLiteral("http://r/checkreport?id=4%26x%3D1"));

    QList<AIVideoPtr> videos;
    // Two equal dates test that the sort is stable: the result is videos[1], videos[2], videos[0],
    // oldest first and ties in their given order.
    for (qint64 date : {300, 100, 100}) {
        auto v = std::make_shared<AIVideoDataModel>();
        v->pushDate = date;
        videos.append(v);
    }
    const auto sorted = LessonActionPlans::sortedVideos(videos);
    EXPECT_EQ(sorted[0], videos[1]);
    EXPECT_EQ(sorted[1], videos[2]);
    EXPECT_EQ(sorted[2], videos[0]);
    // Numbering starts at 1 and follows the sorted order. The list holds shared pointers, so the
    // index is also visible through videos[0], the same object.
    EXPECT_EQ(sorted[2]->index, 3);

    ScheduleDetailmodel l;
    // The bare 5 is skipped because it is no map, while the empty map still makes an entry, so
    // three elements give two entries.
    l.liveTeachFileList = QVariantList {QVariantMap {{"fileName", "a"}}, 5, QVariantMap {}};
    EXPECT_TRUE(LessonActionPlans::coursewareEntries(l).isEmpty()) << "no type, no list";
    l.coursewareType = 1;
    auto entries = LessonActionPlans::coursewareEntries(l);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0]->coursewareType, CoursewareType::CoursewareTypeUnstandardized);
    EXPECT_FALSE(entries[1]->playVideoOrOpenFile);
    // Type 3 puts an entry for the paper, named by paperName, ahead of the same two files. The
    // numbering covers the whole list, so the last file now has index 3.
    l.coursewareType = 3;
    l.paperName = QStringLiteral("试卷");
    entries = LessonActionPlans::coursewareEntries(l);
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0]->coursewareType, CoursewareType::CoursewareTypeUnstandardizedPaper);
    EXPECT_EQ(entries[0]->videoName, QStringLiteral("试卷"));
    EXPECT_EQ(entries[2]->index, 3);

    using K = PreviewRequest::Kind;
    // An empty conversion list counts as not converted, so the extension decides and the file
    // plays as audio. Once it holds a page, the document view takes precedence over the extension.
    const QVariantMap mp3 {{"fileUrl", "http://f/a.mp3"}, {"convertFileUrlList", QVariantList()}};
    QVariantMap converted = mp3;
    converted["convertFileUrlList"] = QVariantList {"p1"};
    EXPECT_EQ(LessonActionPlans::filePreview(mp3).kind, K::Audio);
    EXPECT_EQ(LessonActionPlans::filePreview(converted).kind, K::Document);
    EXPECT_EQ(
        LessonActionPlans::filePreview(QVariantMap {{"fileUrl", "http://f/v.mp4"}}).kind, K::Video);
    EXPECT_EQ(LessonActionPlans::filePreview(QVariantMap {{"fileUrl", 3}}).kind, K::Empty);
    // A file address is turned away although its extension would mean audio, so the kind of
    // address counts before the extension.
    EXPECT_EQ(LessonActionPlans::filePreview(QVariantMap {{"fileUrl", "file:///home/a.mp3"}}).kind,
        K::Empty);
    EXPECT_EQ(LessonActionPlans::filePreview(std::nullopt).kind, K::Empty);

    EXPECT_TRUE(LessonActionPlans::isPlayable(QStringLiteral("http://v/a.mp4")));
    EXPECT_FALSE(LessonActionPlans::isPlayable(QStringLiteral("http://v/a.avi")));
    EXPECT_FALSE(LessonActionPlans::isPlayable(std::nullopt));
    // A matching extension is not enough: a plain path without a web address is refused, just like
    // the .avi above.
    EXPECT_FALSE(LessonActionPlans::isPlayable(QStringLiteral("/tmp/a.mp4")));

    EXPECT_TRUE(LessonWindows::isWebAddress("https://x.example/a?id=1"));
    EXPECT_FALSE(LessonWindows::isWebAddress("file:///etc/passwd"));
    EXPECT_FALSE(LessonWindows::isWebAddress("javascript:alert(1)"));
    EXPECT_FALSE(LessonWindows::isWebAddress("not an address"));
    // A raw number with no matching button gives no value instead of an out-of-range enum.
    EXPECT_EQ(classBtnTypeFromRaw(11), std::nullopt);
    EXPECT_EQ(classBtnTypeFromRaw(9), classBtnType::channelSwith);
}

TEST(TempClassroomLessonTest, ReadsTheLessonAndRoomByHand)
{
    // The nested data covers the fallbacks: an empty studentIdList beside a single studentId, and
    // a filled studentNameList beside a single studentName.
    const QVariantMap data = QJsonDocument::fromJson(R"({
        "arrangementInfo":{"data":{"id":"t1","teacherId":"other","studentIdList":[],
            "studentId":"42","studentNameList":["甲","乙"],"studentName":"丙",
            "channelKey":"S","userCodeList":[{"userId":"1001","userCode":5001}]}},
        "classRoomInfo":{"data":{"pid":123456}}})")
                                 .object()
                                 .toVariantMap();
    const auto t = TempClassroomLesson::parse(data, QStringLiteral("1001"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->pid, 123456);
    // The passed teacher id replaces the "other" in the data.
    EXPECT_EQ(t->lesson->teacherId, QStringLiteral("1001"));
    // The single studentId fills in because the list is empty. The names keep their list, so "丙"
    // is not used.
    EXPECT_EQ(t->lesson->studentIdList, QStringList {"42"});
    EXPECT_EQ(t->lesson->studentNameList, (QStringList {"甲", "乙"}));
    // As when reading a lesson from JSON, missing keys give empty text here, not the "0" and
    // "FOCUS" of a default lesson.
    EXPECT_EQ(t->lesson->timeFrom, QString());
    EXPECT_EQ(t->lesson->classMode, QString());
    EXPECT_EQ(t->lesson->channelKey, QStringLiteral("S"));
    // Without arrangementInfo there is no lesson and so no result, even if room data is present.
    EXPECT_FALSE(TempClassroomLesson::parse({}, QStringLiteral("1001")));
    EXPECT_FALSE(
        TempClassroomLesson::parse(QVariantMap {{"classRoomInfo", 1}}, QStringLiteral("1001")));
    // An empty arrangementInfo is enough for a result. A missing room only leaves pid without a
    // value, so callers must check it separately.
    const auto noRoom = TempClassroomLesson::parse(
        QVariantMap {{"arrangementInfo", QVariantMap {}}}, QStringLiteral("1001"));
    ASSERT_TRUE(noRoom);
    EXPECT_EQ(noRoom->pid, std::nullopt);
}

#include "FailedReplies.h"
#include "ScheduleFixture.h"

#include "HeldService.h"

#include "app/controls/CloseButton.h"
#include "app/controls/ExtraImageButton.h"
#include "core/NotificationCenter.h"
#include "schedule/LessonDayPage.h"
#include "schedule/LessonTabVC.h"
#include "schedule/ReportListViews.h"
#include "schedule/ScheduleTimerView.h"
#include "schedule/TipsVideoCellView.h"
#include "schedule/calendar/MLCalendarView.h"
#include "schedule/model/CalendarMonth.h"
#include "schedule/model/LessonTime.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimeZone>
#include <optional>

namespace {

using SchedulePages = ScheduleFixture;

QString dayPath(const QDate &d)
{
    const QString t = d.toString("yyyy-MM-dd");
    return QStringLiteral("/live/course/arrangement/teacher/10001/from/") + t
        + QStringLiteral("00:00:00/to/") + t + QStringLiteral("23:59:59/null");
}

int lessonCount(const QJsonArray &lessons, bool selfStudy)
{
    int n = 0;
    for (const auto &v : lessons)
        n += v.toObject().value("isSelfStudy").toBool() == selfStudy ? 1 : 0;
    return n;
}

// A Saturday has both kinds of lesson.
QDate nextSaturday()
{
    QDate d = QDate::currentDate().addDays(1);
    while (d.dayOfWeek() != 6)
        d = d.addDays(1);
    return d;
}

} // namespace

TEST_F(SchedulePages, DayPagesKeepTheirKindOfLessonAndDropRepliesForAnotherDay)
{
    const QDate saturday = nextSaturday();
    const QJsonArray lessons = data().lessonsOn(saturday);
    ScheduleContentVC schedule;
    StudyContentVC study;
    schedule.loadDay(saturday);
    study.loadDay(saturday);
    ASSERT_TRUE(waitUntil([&] {
        return schedule.itemArr.size() == lessonCount(lessons, false)
            && study.itemArr.size() == lessonCount(lessons, true);
    }));
    EXPECT_GT(study.itemArr.size(), 0);
    EXPECT_EQ(standIn.http().requestsTo(dayPath(saturday)).size(), 2);
    const auto q = standIn.http().requestsTo(dayPath(saturday))[0].query();
    EXPECT_EQ(q.queryItemValue("pageNo"), "1");
    EXPECT_EQ(q.queryItemValue("pageSize"), "100");
    EXPECT_EQ(schedule.currentDayText(),
        CalendarMonth::chineseDayString(saturday) + QStringLiteral("  星期六"));
    EXPECT_EQ(study.currentDayText(), CalendarMonth::chineseDayString(saturday) + "星期六");
    EXPECT_FALSE(DJLayerView::instance()->isShowing());

    // The self-study page lists last first.
    const int before = requestsTo("/live/course/arrangement/teacher/*");
    StudyContentVC reversed;
    ASSERT_TRUE(
        waitUntil([&] { return requestsTo("/live/course/arrangement/teacher/*") == before + 1; }));
    QJsonArray two;
    QJsonObject a = lessons.at(0).toObject(), b = a;
    a.insert("isSelfStudy", true);
    a.insert("id", "A");
    b.insert("isSelfStudy", true);
    b.insert("id", "B");
    two = {a, b};
    standIn.http().script("GET", "/live/course/arrangement/teacher/*", StandInReply::success(two));
    reversed.loadDay(saturday);
    ASSERT_TRUE(waitUntil([&] { return reversed.itemArr.size() == 2; }));
    EXPECT_EQ(reversed.itemArr[0]->tableId, QStringLiteral("B"));

    // A slow reply for a day no longer shown changes nothing.
    StandInReply slow = StandInReply::success(two);
    slow.delayMs = 400;
    standIn.http().script("GET", "/live/course/arrangement/teacher/*", slow);
    schedule.loadDay(saturday.addDays(1));
    schedule.loadDay(saturday.addDays(2));
    const QJsonArray monday = data().lessonsOn(saturday.addDays(2));
    ASSERT_TRUE(requestsAnswered());
    EXPECT_EQ(schedule.currentDate, saturday.addDays(2));
    ASSERT_EQ(schedule.itemArr.size(), lessonCount(monday, false));
    EXPECT_EQ(schedule.itemArr[0]->tableId, monday.at(0).toObject().value("id").toString());
}

TEST_F(SchedulePages, NotificationsReloadTheDayOrOnlyRedrawTheRows)
{
    ScheduleContentVC page;
    ASSERT_TRUE(waitUntil([&] { return requestsTo("/live/course/arrangement/teacher/*") == 1; }));
    ASSERT_TRUE(requestsAnswered());

    NotificationCenter::defaultCenter().post(QStringLiteral("refreshScheduleByTimer"));
    ASSERT_TRUE(requestsAnswered());
    EXPECT_EQ(requestsTo("/live/course/arrangement/teacher/*"), 1) << "no request for a redraw";

    NotificationCenter::defaultCenter().post(
        QStringLiteral("presentCheckReport"), QStringLiteral("refresh"));
    ASSERT_TRUE(waitUntil([&] { return requestsTo("/live/course/arrangement/teacher/*") == 2; }));
    EXPECT_EQ(noticeText(), QString());

    const auto lesson = ScheduleDetailmodel::fromJson(today().at(0));
    NotificationCenter::defaultCenter().post(
        QStringLiteral("presentCheckReport"), QVariant::fromValue(lesson));
    EXPECT_EQ(noticeText(), QStringLiteral("当前关闭的课堂还未核录，请在当前页面进行核录"));
    EXPECT_TRUE(waitUntil([&] { return requestsTo("/live/course/arrangement/teacher/*") == 3; }));
}

TEST_F(SchedulePages, TabsAskForTheMonthMarksWithTheSelfStudyFlag)
{
    ScheduleVC schedule;
    StudyHubVC study;
    const QString month = QDate::currentDate().toString("yyyy-MM");
    ASSERT_TRUE(waitUntil([&] {
        return schedule.calendarView()->daysHaveClasses && study.calendarView()->daysHaveClasses;
    }));
    const auto asked = standIn.http().requestsTo("/ravoraziv/teacher/arrangements/count/*");
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].path, "/ravoraziv/teacher/arrangements/count/10001/" + month);
    EXPECT_FALSE(asked[0].query().hasQueryItem("lumoraFlag"));
    EXPECT_EQ(asked[1].query().queryItemValue("lumoraFlag"), "1");
    EXPECT_EQ(schedule.titleLabel()->text(), QStringLiteral("我的课表"));
    EXPECT_EQ(study.titleLabel()->text(), QStringLiteral("Lumora"));

    // Today has lessons (the stand-in's start day), so today's cell is marked.
    MLCalendarView *cal = schedule.calendarView();
    MLCalendarCell *todayCell = nullptr;
    for (int i = 0; i < 42; ++i)
        if (cal->cell(i)->representedDate == QDate::currentDate())
            todayCell = cal->cell(i);
    ASSERT_TRUE(todayCell);
    EXPECT_TRUE(todayCell->hasClass());
    EXPECT_TRUE(todayCell->selected);

    // A month step asks for the month the title names, still with the flag.
    study.calendarView()->nextMonth();
    const QString next = CalendarMonth::stepMonth(QDate::currentDate(), 1).toString("yyyy-MM");
    ASSERT_TRUE(waitUntil(
        [&] { return requestsTo("/ravoraziv/teacher/arrangements/count/10001/" + next) == 1; }));
    EXPECT_EQ(standIn.http()
                  .requestsTo("/ravoraziv/teacher/arrangements/count/10001/" + next)[0]
                  .query()
                  .queryItemValue("lumoraFlag"),
        "1");

    // Picking a day hands it to the day page.
    MLCalendarCell *cell = cal->cell(20);
    ASSERT_TRUE(cell->representedDate);
    cell->click();
    EXPECT_EQ(schedule.scheduleContent()->currentDate, *cell->representedDate);
    EXPECT_TRUE(waitUntil([&] { return requestsTo(dayPath(*cell->representedDate)) >= 1; }));

    // "ChangeStudentPost" brings the self-study calendar back to today.
    NotificationCenter::defaultCenter().post(QStringLiteral("ChangeStudentPost"));
    EXPECT_EQ(study.calendarView()->date, QDate::currentDate());
    EXPECT_EQ(study.calendarView()->selectedDate, QDate::currentDate());
}

TEST_F(SchedulePages, TheCalendarShowsOnlyTheMarksOfTheMonthAskedForLast)
{
    ScheduleVC schedule;
    MLCalendarView *cal = schedule.calendarView();
    ASSERT_TRUE(waitUntil([&] { return cal->daysHaveClasses.has_value(); }));
    ASSERT_TRUE(requestsAnswered());
    const QDate today = QDate::currentDate();
    const auto monthPath = [&](int step) {
        return "/ravoraziv/teacher/arrangements/count/10001/"
            + CalendarMonth::stepMonth(today, step).toString("yyyy-MM");
    };
    const auto dayOf = [&](int step, int day) {
        const QDate month = CalendarMonth::stepMonth(today, step);
        return QDate(month.year(), month.month(), day).toString("yyyy-MM-dd");
    };
    const auto marks = [](const QString &day) {
        return StandInReply::success(QJsonArray {QJsonObject {{"day", day}}});
    };
    // The first step's reply comes after the second step's.
    StandInReply late = marks(dayOf(1, 5));
    late.delayMs = 300;
    standIn.http().script("GET", monthPath(1), late);
    standIn.http().script("GET", monthPath(2), marks(dayOf(2, 6)));
    standIn.http().script("GET", monthPath(3), StandInReply::json(QJsonObject {{"code", 200}}));
    cal->nextMonth();
    cal->nextMonth();
    ASSERT_TRUE(waitUntil([&] { return requestsTo(monthPath(1)) == 1; }));
    ASSERT_TRUE(requestsAnswered());
    ASSERT_TRUE(cal->daysHaveClasses);
    const QVariantList expected {QVariantMap {{"day", dayOf(2, 6)}}};
    EXPECT_EQ(*cal->daysHaveClasses, expected);

    // A step whose month could not be asked about shows no marks, and says
    // nothing.
    cal->nextMonth();
    ASSERT_TRUE(waitUntil([&] { return requestsTo(monthPath(3)) == 1; }));
    ASSERT_TRUE(requestsAnswered());
    EXPECT_FALSE(cal->daysHaveClasses);
    for (int i = 0; i < 42; ++i)
        EXPECT_FALSE(cal->cell(i)->hasClass()) << i;
    EXPECT_EQ(noticeText(), QString());
}

// The calendar's marks in a pause: the month asked again keeps the marks it
// showed, another month shows none of this one's; each failure is told, and
// the marks come by themselves once the service answers, without a click.
TEST_F(SchedulePages, TheMonthMarksInAPauseAreKeptToldAndComeByThemselves)
{
    const QString counts = QStringLiteral("/ravoraziv/teacher/arrangements/count/*");
    StudyHubVC tab;
    tab.resize(BaseSubTabVC::mainContentWidth, BaseSubTabVC::mainContentHeight);
    tab.show();
    MLCalendarView *cal = tab.calendarView();
    ASSERT_TRUE(waitUntil([&] { return cal->daysHaveClasses.has_value(); }));
    ASSERT_TRUE(requestsAnswered());
    const QVariantList shown = *cal->daysHaveClasses;
    ASSERT_FALSE(shown.isEmpty());

    HeldService pause(standIn.http(), counts, &tab);
    NotificationCenter::defaultCenter().post(QStringLiteral("ChangeStudentPost"));
    EXPECT_TRUE(waitUntil([&] { return !noticeText().isEmpty(); }));
    ASSERT_TRUE(cal->daysHaveClasses);
    EXPECT_EQ(*cal->daysHaveClasses, shown);
    pause.release();
    ASSERT_TRUE(requestsAnswered());
    ASSERT_TRUE(cal->daysHaveClasses);
    EXPECT_EQ(*cal->daysHaveClasses, shown);

    DJTipHUD::dismiss();
    pause.hold(counts);
    const QDate next = CalendarMonth::stepMonth(QDate::currentDate(), 1);
    const QVariantList nextMarks {QVariantMap {{"day", next.toString("yyyy-MM-05")}}};
    cal->nextMonth();
    EXPECT_TRUE(waitUntil([&] { return !noticeText().isEmpty(); }));
    EXPECT_FALSE(cal->daysHaveClasses);
    standIn.http().script("GET",
        "/ravoraziv/teacher/arrangements/count/10001/" + next.toString("yyyy-MM"),
        StandInReply::success(QJsonArray {QJsonObject {{"day", next.toString("yyyy-MM-05")}}}), -1);
    pause.release();
    EXPECT_TRUE(waitUntil([&] { return cal->daysHaveClasses == nextMarks; }));
    ASSERT_TRUE(requestsAnswered());
    standIn.http().clearScripts();
}

TEST_F(SchedulePages, TheChannelSwitchChangesTheLessonsChannel)
{
    ScheduleContentVC page;
    page.resize(680, 630);
    ASSERT_TRUE(waitUntil([&] { return !page.itemArr.isEmpty(); }));
    const auto lesson = page.itemArr[0];
    ASSERT_TRUE(lesson->tableId);
    auto *row = page.adapter()->rows()[0];
    QAbstractButton *button = row->cellView->channelBtn;

    page.openArrangement(classBtnType::channelSwith, lesson, button, nullptr, std::nullopt);
    ASSERT_FALSE(page.verticalSwitchV()->isHidden());
    const bool shownT = page.verticalSwitchV()->tRTC;
    EXPECT_EQ(shownT, !lesson->channelKey->contains('S'));

    page.didChooseChannel(shownT); // the channel already set: nothing
    ASSERT_TRUE(requestsAnswered());
    EXPECT_EQ(requestsTo("/live/channel/updateChannelByArrId"), 0);
    EXPECT_FALSE(page.verticalSwitchV()->isHidden());

    page.didChooseChannel(!shownT);
    EXPECT_EQ(Global::shared().channelKey, shownT ? QStringLiteral("S") : QStringLiteral("T"));
    EXPECT_EQ(Preferences::shared().boolForKey(PrefKeys::channelKey), !shownT);
    const auto [text, overlayGone] = awaitNotice();
    EXPECT_EQ(text, QStringLiteral("切换成功"));
    EXPECT_TRUE(overlayGone);
    const auto sent = standIn.http().requestsTo("/live/channel/updateChannelByArrId");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].json().value("arrangementId").toString(), *lesson->tableId);
    EXPECT_EQ(sent[0].json().value("channelKey").toString(), shownT ? "S" : "T");
    EXPECT_TRUE(page.verticalSwitchV()->isHidden());
    ASSERT_TRUE(waitUntil([&] {
        return !page.itemArr.isEmpty() && page.itemArr[0]->tableId == lesson->tableId
            && page.itemArr[0] != lesson;
    }));
    EXPECT_EQ(page.itemArr[0]->channelKey, shownT ? QStringLiteral("S") : QStringLiteral("T"));

    // A background click closes the switch and puts every arrow down.
    lesson->channelListOpened = true;
    page.itemArr[0]->channelListOpened = true;
    page.openArrangement(
        classBtnType::channelSwith, page.itemArr[0], button, nullptr, std::nullopt);
    page.didClickBackground();
    EXPECT_TRUE(page.verticalSwitchV()->isHidden());
    EXPECT_FALSE(page.itemArr[0]->channelListOpened);

    // While a classroom is open the switch does not open.
    Global::shared().liveWindowCreated = true;
    page.openArrangement(
        classBtnType::channelSwith, page.itemArr[0], button, nullptr, std::nullopt);
    EXPECT_TRUE(page.verticalSwitchV()->isHidden());
}

// A lesson's switch the service did not answer may have gone through: it is
// told as unknown, and the day read again shows the channel held. A refusal
// is told in the service's words, or as "切换失败".
TEST_F(SchedulePages, ALessonsSwitchIsToldUnknownOnlyWhenTheServiceDidNotAnswer)
{
    ScheduleContentVC page;
    page.resize(680, 630);
    ASSERT_TRUE(waitUntil([&] { return !page.itemArr.isEmpty(); }));
    for (const FailedReply &r : kFailedReplies) {
        ASSERT_TRUE(requestsAnswered());
        ASSERT_FALSE(page.itemArr.isEmpty());
        DJTipHUD::dismiss();
        page.openArrangement(classBtnType::channelSwith, page.itemArr[0],
            page.adapter()->rows()[0]->cellView->channelBtn, nullptr, std::nullopt);
        const bool shownT = page.verticalSwitchV()->tRTC;
        scriptFailedReply(standIn.http(), "POST", "/live/channel/updateChannelByArrId", r);
        page.didChooseChannel(!shownT);
        const QString want = r.unanswered ? QStringLiteral("通道是否已切换待确认")
            : r.words.isEmpty()           ? QStringLiteral("切换失败")
                                          : r.words;
        EXPECT_EQ(awaitNotice().first, want) << r.name;
        ASSERT_TRUE(requestsAnswered());
        standIn.http().clearScripts();
    }
}

TEST_F(SchedulePages, RowsShowTheBadgeAndReportPressesToThePage)
{
    ScheduleContentVC page;
    page.resize(680, 630);
    page.show();
    ASSERT_TRUE(waitUntil([&] { return !page.itemArr.isEmpty(); }));
    // The stand-in's lesson 20 minutes after its start counts down; the
    // running one does not.
    int badges = 0;
    ScheduleTableCellView *upcoming = nullptr;
    for (auto *row : page.adapter()->rows()) {
        if (row->isVisible() && row->cellView->scheduleTimerImgV->isVisible()) {
            ++badges;
            upcoming = row;
        }
    }
    ASSERT_EQ(badges, 1);
    EXPECT_TRUE(upcoming->cellView->scheduleTimerImgV->newFullTimeLabel()->text().startsWith(
        QStringLiteral("倒计时:")));
    EXPECT_EQ(page.adapter()->countdown().machine().state(), StartCountdown::State::Seconds);

    // A click on the badge enters, as the button under it would.
    QTest::mouseClick(upcoming->cellView->scheduleTimerImgV, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 1; }));
    EXPECT_EQ(opened[0].lesson, upcoming->cellView->viewModel);

    // An empty day shows the placeholder and stops the count.
    standIn.http().script(
        "GET", "/live/course/arrangement/teacher/*", StandInReply::success(QJsonArray()));
    page.refreshContent();
    ASSERT_TRUE(waitUntil([&] { return page.itemArr.isEmpty(); }));
    EXPECT_TRUE(page.adapter()->placeholder()->isVisible());
    EXPECT_FALSE(page.adapter()->countdown().running());
}

namespace {

// The schedule page on screen with today's lessons.
void showLoaded(ScheduleContentVC &page)
{
    page.resize(680, 630);
    page.show();
    ASSERT_TRUE(waitUntil([&] { return !page.itemArr.isEmpty(); }));
    ASSERT_TRUE(requestsAnswered());
}

// The rows of a page shown now.
int shownRows(LessonDayPage &page)
{
    int n = 0;
    for (auto *row : page.adapter()->rows())
        n += row->isVisible() ? 1 : 0;
    return n;
}

} // namespace

// The day service held as a paused one holds it: a refresh of the day shown,
// or its reload as a lesson is left, keeps the day's lessons and says the
// refresh failed; a day that never loaded says it could not be loaded
// rather than showing a day without lessons, until a load succeeds.
TEST_F(SchedulePages, ADayRequestLostInAPauseKeepsWhatWasShownAndSaysSo)
{
    const QString days = QStringLiteral("/live/course/arrangement/teacher/*");
    ScheduleContentVC page;
    showLoaded(page);
    const int lessons = int(page.itemArr.size());
    ASSERT_EQ(shownRows(page), lessons);
    const bool counting = page.adapter()->countdown().running();

    // While the service is held its requests time out soon; once it is
    // back they keep the usual time, which a busy machine may need.
    struct ShortRequests
    {
        ShortRequests() { HttpRequest::setTimeoutsForTesting(scaledMs(300), 0); }
        ~ShortRequests() { HttpRequest::setTimeoutsForTesting(0, 0); }
    };
    std::optional<ShortRequests> shortRequests;
    shortRequests.emplace();
    // The request layer tells a network failure over the window, as the
    // program has it do.
    HttpRequest::setUiHooks(
        {[&](const QString &t) { DJTipHUD::showStatus(t, &page); }, &DJLayerView::dismissFrom});
    standIn.http().hold({}, days);
    const struct
    {
        const char *how;
        std::function<void()> reload;
    } reloads[] = {
        {"刷新", [&] { QTest::mouseClick(page.refreshBtn(), Qt::LeftButton); }},
        {"a lesson left",
            [&] {
                NotificationCenter::defaultCenter().post(
                    QStringLiteral("presentCheckReport"), QStringLiteral("refresh"));
            }},
    };
    for (const auto &r : reloads) {
        SCOPED_TRACE(r.how);
        DJTipHUD::dismiss();
        const int before = requestsTo(days);
        r.reload();
        ASSERT_TRUE(waitUntil([&] { return requestsTo(days) == before + 1; }));
        EXPECT_EQ(shownRows(page), lessons) << "the lessons stay while the day loads again";
        ASSERT_TRUE(requestsAnswered());
        EXPECT_TRUE(noticeText().startsWith(QStringLiteral("刷新失败")))
            << noticeText().toStdString();
        EXPECT_EQ(int(page.itemArr.size()), lessons);
        EXPECT_EQ(shownRows(page), lessons);
        EXPECT_FALSE(page.adapter()->placeholder()->isVisible());
        EXPECT_EQ(page.adapter()->countdown().running(), counting);
    }

    // Another day: today's lessons go at once, and its failure is no empty day.
    const QDate tomorrow = QDate::currentDate().addDays(1);
    page.loadDay(tomorrow);
    EXPECT_TRUE(page.itemArr.isEmpty());
    EXPECT_EQ(shownRows(page), 0);
    EXPECT_EQ(page.adapter()->placeholder()->message(), QString());
    EXPECT_FALSE(page.adapter()->countdown().running());
    ASSERT_TRUE(requestsAnswered());
    EXPECT_EQ(
        page.adapter()->placeholder()->message(), QStringLiteral("课程加载失败，请点击刷新重试"));
    EXPECT_TRUE(page.adapter()->placeholder()->isVisible());
    EXPECT_FALSE(noticeText().isEmpty());
    // Its own refresh fails the same way.
    page.refreshContent();
    ASSERT_TRUE(requestsAnswered());
    EXPECT_EQ(
        page.adapter()->placeholder()->message(), QStringLiteral("课程加载失败，请点击刷新重试"));

    // The service back, the next load shows the day.
    standIn.http().release();
    shortRequests.reset();
    page.refreshContent();
    const int tomorrows = lessonCount(data().lessonsOn(tomorrow), false);
    ASSERT_TRUE(requestsAnswered());
    EXPECT_EQ(int(page.itemArr.size()), tomorrows);
    EXPECT_EQ(shownRows(page), tomorrows);
    EXPECT_EQ(page.adapter()->placeholder()->message(), std::nullopt);
}

// Another day chosen while the service is paused shows the loading sign at
// once, as the chat and the class history do, never a blank list; its
// failure is told in the page's words, and once the service answers the day
// comes by itself, without 刷新.
TEST_F(SchedulePages, AnotherDayInAPauseShowsItIsLoadingAndComesByItself)
{
    const QString days = QStringLiteral("/live/course/arrangement/teacher/*");
    ScheduleContentVC page;
    showLoaded(page);
    DJTipHUD::dismiss();

    HeldService pause(standIn.http(), days, &page);
    const QDate tomorrow = QDate::currentDate().addDays(1);
    page.loadDay(tomorrow);
    EXPECT_TRUE(DJLayerView::instance()->isShowing());
    EXPECT_EQ(DJLayerView::instance()->parentWidget(), &page);
    EXPECT_TRUE(waitUntil([&] {
        return noticeText() == QStringLiteral("课程加载失败，请点击刷新重试")
            || noticeText().startsWith("-1001");
    }));
    EXPECT_TRUE(waitUntil([&] { return !DJLayerView::instance()->isShowing(); }));
    EXPECT_EQ(
        page.adapter()->placeholder()->message(), QStringLiteral("课程加载失败，请点击刷新重试"));

    const int tomorrows = lessonCount(data().lessonsOn(tomorrow), false);
    pause.release();
    EXPECT_TRUE(
        waitUntil([&] { return page.adapter()->placeholder()->message() == std::nullopt; }));
    EXPECT_EQ(int(page.itemArr.size()), tomorrows);
    EXPECT_EQ(shownRows(page), tomorrows);
    ASSERT_TRUE(requestsAnswered());
}

// The count towards a lesson steps by whole seconds from where it started, so
// it reaches zero before the lesson's start does: the card still turns into
// the enter button once the start has come.
TEST_F(SchedulePages, ALessonsCountdownEndsInTheEnterButton)
{
    // A clock that stands until started, then runs fifty times as fast, as
    // the count's shortened seconds do.
    const QDateTime base(QDate::currentDate(), QTime(10, 0, 0, 500), QTimeZone::utc());
    QElapsedTimer running;
    LessonTime::setLocalOffsetForTesting(0);
    LessonTime::setClock(
        [&] { return running.isValid() ? base.addMSecs(running.elapsed() * 50) : base; });
    struct Restore
    {
        ~Restore()
        {
            LessonTime::setClock({});
            LessonTime::setLocalOffsetForTesting(std::nullopt);
        }
    } restore;

    // Starts 2.5 s and 0.5 s ahead (the start is read 8 s early); the
    // latter is not counted at all.
    for (const double startsIn : {2.5, 0.5}) {
        SCOPED_TRACE(startsIn);
        running.invalidate();
        QJsonObject lesson = today().at(0).toObject();
        const QDateTime start = base.addMSecs(qint64((8 + startsIn) * 1000));
        lesson.insert("timeFrom", start.toString("yyyy-MM-dd HH:mm:ss"));
        lesson.insert("timeTo", start.addSecs(3600).toString("yyyy-MM-dd HH:mm:ss"));
        lesson.insert("classType", 0);
        lesson.insert("isSelfStudy", false);
        standIn.http().script("GET", "/live/course/arrangement/teacher/*",
            StandInReply::success(QJsonArray {lesson}));

        ScheduleContentVC page;
        page.adapter()->countdown().setMillisecondsPerSecond(20);
        page.resize(680, 630);
        page.show();
        ASSERT_TRUE(waitUntil([&] { return page.itemArr.size() == 1; }));
        DetailCellView *card = page.adapter()->rows().at(0)->cellView;
        ASSERT_TRUE(card->scheduleTimerImgV->isVisible());
        EXPECT_EQ(card->scheduleTimerImgV->newFullTimeLabel()->text(),
            startsIn > 1 ? QStringLiteral("倒计时:00:02") : QStringLiteral("倒计时:00:00"));
        EXPECT_EQ(card->courseTypeL->text(), QStringLiteral("一对一"));

        running.start();
        EXPECT_TRUE(waitUntil([&] { return !card->scheduleTimerImgV->isVisible(); }))
            << card->scheduleTimerImgV->newFullTimeLabel()->text().toStdString();
        EXPECT_TRUE(card->enterRoomBtn->isVisible());
        EXPECT_EQ(card->enterRoomBtn->text(), QStringLiteral("进入课室"));
        ASSERT_TRUE(requestsAnswered());
    }
}

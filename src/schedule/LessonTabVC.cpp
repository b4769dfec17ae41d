/*
 * Runs a tab that pairs a month calendar with a day page. Picking a day loads it in the page,
 * while turning the month or going back to today ends in requestMarks, which fetches the month's
 * lesson marks. That method drops replies overtaken by a newer request and leaves failures to a
 * ReadRetry, which asks again. The studyHub flag picks the day page, the layout, the title and an
 * extra request parameter.
 */
#include "schedule/LessonTabVC.h"

#include "api/HttpHandler.h"
#include "app/controls/TextLabel.h"
#include "app/notices/DJTipHUD.h"
#include "app/notices/ReadRetry.h"
#include "core/NotificationCenter.h"
#include "schedule/LessonDayPage.h"
#include "schedule/model/CalendarMonth.h"
#include "schedule/model/LessonTime.h"

#include <QPointer>

LessonTabVC::LessonTabVC(bool studyHub, QWidget *parent)
    : BaseSubTabVC(parent)
    , m_studyHub(studyHub)
    , m_calendar(new MLCalendarView)
    , m_content(studyHub ? static_cast<LessonDayPage *>(new StudyContentVC(this))
                         : static_cast<LessonDayPage *>(new ScheduleContentVC(this)))
{
    setGeometry(0, 0, mainContentWidth, mainContentHeight);
    m_calendar->delegate = this;
    if (studyHub) {
        m_calendarBase = new QWidget(this);
        m_calendarBase->setGeometry(70, 30, 272, 500);
        m_calendar->setParent(m_calendarBase);
        m_calendar->setGeometry(0, 0, 272, 500);
    } else {
        m_calendar->setParent(this);
        m_calendar->setGeometry(70, 30, 272, 500);
    }
    const QDate today = LessonTime::today();
    m_calendar->setDate(today);
    m_calendar->setSelectedDate(today);
    // 342 is the calendar's left edge of 70 plus its width of 272, so the page begins where the
    // calendar ends and takes the remaining width.
    m_content->setGeometry(342, 30, mainContentWidth - 342, mainContentHeight - 30);
    titleLabel()->setText(studyHub ? QStringLiteral("Lumora") : QStringLiteral("我的课表"));
    if (studyHub)
        NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("ChangeStudentPost"),
            [this](const Notification &) { updateMonthCourses(); });
    // The first seven characters of the day text serve as the month. This request may show its
    // failure, unlike one made by turning the month.
    requestMarks(CalendarMonth::dayString(today).left(7), true);
}

void LessonTabVC::didSelectDate(const std::optional<QDate> &day)
{
    if (day)
        m_content->loadDay(*day);
}

void LessonTabVC::nextOrLastMonth(const QString &title)
{
    requestMarks(CalendarMonth::monthTextFromTitle(title), false);
}

void LessonTabVC::updateMonthCourses()
{
    const QDate today = LessonTime::today();
    requestMarks(CalendarMonth::dayString(today).left(7), true);
    m_calendar->setDate(today);
    m_calendar->setSelectedDate(today);
}

void LessonTabVC::requestMarks(const QString &month, bool showFailure)
{
    HttpParams params {{QStringLiteral("date"), month}};
    if (m_studyHub)
        params.insert(QStringLiteral("lumoraFlag"), 1);
    // The marks are those of the month asked for last: a late reply for a
    // month left meanwhile changes nothing, and a month that could not be
    // asked about shows none rather than another month's.
    const quint64 generation = ++m_marksGeneration;
    // Made on the first request and then reused. The lambda reads m_askedMonth when the retry
    // runs, so it asks for the latest month and not the one that first failed.
    if (!m_marksRetry) {
        m_marksRetry = new ReadRetry(this, [this] {
            HttpRequest::QuietScope quiet;
            requestMarks(m_askedMonth, false);
        });
    }
    // Retries for a month left behind must not carry over to the new one. The retry's own call
    // passes the same month, so it skips this and keeps its state.
    if (month != m_askedMonth)
        m_marksRetry->answered();
    m_askedMonth = month;
    QPointer<LessonTabVC> self(this);
    HttpRequest::shared().getMonthArrangementCount(
        params,
        [self, generation, month](const QVariant &value) {
            // If May went out as request 4 and June as 5, a late reply for May finds 5 and is
            // dropped. self is tested first because the tab may be gone.
            if (!self || generation != self->m_marksGeneration)
                return;
            self->m_marksRetry->answered();
            self->m_marksMonth = month;
            // A success without a list still counts as an answer; it only leaves the month without
            // marks.
            if (value.typeId() == QMetaType::QVariantList)
                self->m_calendar->setDaysHaveClasses(value.toList());
            else
                self->m_calendar->setDaysHaveClasses(std::nullopt);
        },
        [self, generation, showFailure, month](const QVariant &text) {
            if (!self || generation != self->m_marksGeneration)
                return;
            // The month's marks shown stay; another month's never stand for
            // this one's. Asked again while the calendar shows.
            if (self->m_marksMonth != month) {
                self->m_marksMonth.clear();
                self->m_calendar->setDaysHaveClasses(std::nullopt);
            }
            // Month turns and retries hand over an empty text, so their failures carry no message.
            self->m_marksRetry->failed(
                showFailure && text.typeId() == QMetaType::QString ? text.toString() : QString());
        });
}

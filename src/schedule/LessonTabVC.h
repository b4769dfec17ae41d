#pragma once

#include "app/shell/BaseSubTabVC.h"
#include "schedule/calendar/MLCalendarView.h"

class LessonDayPage;

// A tab of lessons by month and by day: the month calendar on the left, the
// day page on the right. The tab keeps the calendar's lesson marks up to
// date; the self-study tab asks for self-study lessons and can be sent back
// to today ("ChangeStudentPost").
//
// Main thread.
class ReadRetry;

class LessonTabVC : public BaseSubTabVC, public MLCalendarViewDelegate
{
    Q_OBJECT
public:
    LessonTabVC(bool studyHub, QWidget *parent = nullptr);

    MLCalendarView *calendarView() const { return m_calendar; }
    LessonDayPage *scheduleContent() const { return m_content; }
    QWidget *calendarBase() const { return m_calendarBase; }

    void didSelectDate(const std::optional<QDate> &day) override;
    void nextOrLastMonth(const QString &title) override;
    void updateMonthCourses();

private:
    void requestMarks(const QString &month, bool showFailure);

    bool m_studyHub;
    MLCalendarView *m_calendar;
    LessonDayPage *m_content;
    QWidget *m_calendarBase = nullptr;
    quint64 m_marksGeneration = 0;
    // The month whose marks the calendar shows; none while none came.
    QString m_marksMonth;
    // The month asked about last.
    QString m_askedMonth;
    ReadRetry *m_marksRetry = nullptr;
};

class ScheduleVC : public LessonTabVC
{
    Q_OBJECT
public:
    explicit ScheduleVC(QWidget *parent = nullptr)
        : LessonTabVC(false, parent)
    {
    }
};

class StudyHubVC : public LessonTabVC
{
    Q_OBJECT
public:
    explicit StudyHubVC(QWidget *parent = nullptr)
        : LessonTabVC(true, parent)
    {
    }
};

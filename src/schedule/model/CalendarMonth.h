#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <array>
#include <optional>

// Calendar arithmetic of the month view. A day is the local calendar day of
// an instant, held as midnight UTC of that day; weekdays are numbered from
// Sunday (1) to Saturday (7).
//
// Main thread.
namespace CalendarMonth {

// An instant reduced to midnight UTC of its local calendar day.
QDateTime toUTC(const QDateTime &instant);
// Qt's weekday (Monday 1 ... Sunday 7) in our numbering, and back.
int sundayFirst(Qt::DayOfWeek qtDay);
// The first weekday of the user's locale, Sunday 1.
int systemFirstWeekday();

// The grid column (0 to 6) of the first day of a month.
int firstColumn(const QDate &firstOfMonth, int firstWeekday);
// The 42 cells of a month, row by row; blank cells hold nothing.
std::array<std::optional<QDate>, 42> cells(const QDate &month, int firstWeekday);
// The weekday header of each column, Sunday 1.
std::array<int, 7> columnWeekdays(int firstWeekday);

// The reference day one month on or back. A day of month the target month
// lacks becomes its last day (31 January steps to 29 February in a leap
// year), so the view never skips a month.
QDate stepMonth(const QDate &day, int step);

// "2024年03月"; and the "yyyy-MM" text a title names ("2024-03").
QString title(const QDate &day);
QString monthTextFromTitle(const QString &title);

// Whether a lesson-marks list names the day ("day" text "yyyy-MM-dd").
bool hasClass(const QVariantList &marks, const QDate &day);

// "星期天" ... "星期六" of an instant in China's time.
QString weekdayString(const QDateTime &instant);
// "yyyy年MM月dd日" and "yyyy-MM-dd" of a day, in ASCII digits.
QString chineseDayString(const QDate &day);
QString dayString(const QDate &day);

} // namespace CalendarMonth

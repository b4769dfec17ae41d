#pragma once

#include <QDate>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QVariantList>
#include <QWidget>
#include <optional>

class MLCalendarView;
class QLabel;

class MLCalendarViewDelegate
{
public:
    virtual ~MLCalendarViewDelegate() = default;
    // A cell was clicked (nothing for a blank cell).
    virtual void didSelectDate(const std::optional<QDate> &day) = 0;
    // The month was stepped; the title as shown ("2024年03月").
    virtual void nextOrLastMonth(const QString &title) = 0;
};

// A day of the grid: the day number, a ring on today, a disc on the selected
// day and a dot on a day with lessons.
class MLCalendarCell : public QPushButton
{
    Q_OBJECT
public:
    explicit MLCalendarCell(QWidget *parent = nullptr);

    QPointer<MLCalendarView> owner;
    std::optional<QDate> representedDate;
    bool selected = false;

    void setRepresentedDate(const std::optional<QDate> &day);
    void setSelected(bool selected);
    bool isToday() const;
    bool hasClass() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Fills its bounds with one colour.
class MLCalendarBackground : public QWidget
{
    Q_OBJECT
public:
    explicit MLCalendarBackground(QWidget *parent = nullptr);
    QColor backgroundColor = Qt::white;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The month view: six weeks of days from the system's first weekday, with
// today, the selected day and the days with lessons marked.
//
// Main thread.
class MLCalendarView : public MLCalendarBackground
{
    Q_OBJECT
public:
    explicit MLCalendarView(QWidget *parent = nullptr);

    MLCalendarViewDelegate *delegate = nullptr;
    QDate date; // the shown month's reference day
    std::optional<QDate> selectedDate;
    std::optional<QVariantList> daysHaveClasses;
    QColor selectionColor {248, 84, 21};
    QColor todayMarkerColor {248, 84, 21};
    QColor hasClassColor {255, 128, 0};

    QLabel *calendarTitle;
    QWidget *titleBackView;
    QList<QLabel *> dayLabels;
    QList<QList<MLCalendarCell *>> dayCells;
    QPushButton *prevButton;
    QPushButton *nextButton;

    void setDate(const QDate &day);
    void setSelectedDate(const std::optional<QDate> &day);
    void setDaysHaveClasses(const std::optional<QVariantList> &marks);
    void nextMonth();
    void prevMonth();
    void stepMonth(int step);
    void cellClicked(MLCalendarCell *cell);
    MLCalendarCell *cell(int index) const; // 0 to 41, row by row

    // Tests: the first weekday (Sunday 1) instead of the system's.
    void setFirstWeekdayForTesting(int weekday);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutCalendar();
    void placeViews();
    int firstWeekday() const;
    std::optional<int> m_firstWeekday;
};

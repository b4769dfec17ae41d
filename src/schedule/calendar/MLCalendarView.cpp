/*
 * Shows one month as a grid of 42 day buttons, with the selected day, today and the days with
 * lessons marked. The view holds the shared state (date, selectedDate, daysHaveClasses and the
 * colours), and each cell reads the marks and colours through its owner pointer when it paints.
 * The setters store their value first and then refresh the cells, so a change made directly to a
 * field shows only after the next refresh. Clicks and month steps update the view before the
 * delegate is told; the setters themselves do not tell it.
 */
#include "schedule/calendar/MLCalendarView.h"

#include "schedule/model/CalendarMonth.h"
#include "schedule/model/LessonTime.h"

#include <QLabel>
#include <QPainter>

namespace {
const char *const kWeekdayNames[] = {"日", "一", "二", "三", "四", "五", "六"}; // Sunday first
}

MLCalendarCell::MLCalendarCell(QWidget *parent)
    : QPushButton(parent)
{
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
}

// A cell without a day gets an empty text and paints nothing.
void MLCalendarCell::setRepresentedDate(const std::optional<QDate> &day)
{
    representedDate = day;
    setText(day ? QString::number(day->day()) : QString());
    update();
}

void MLCalendarCell::setSelected(bool s)
{
    selected = s;
    update();
}

bool MLCalendarCell::isToday() const
{
    return representedDate && *representedDate == LessonTime::today();
}

// Until marks have been set, no day counts as having a lesson.
bool MLCalendarCell::hasClass() const
{
    return owner && representedDate && owner->daysHaveClasses
        && CalendarMonth::hasClass(*owner->daysHaveClasses, *representedDate);
}

// Replaces the button's own painting entirely, so the look of a cell is decided here alone and not
// by the style.
void MLCalendarCell::paintEvent(QPaintEvent *)
{
    if (!owner || !representedDate)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(width() / 2.0, height() / 2.0);
    QColor textColor = Qt::black;
    // Selection goes before today: when today is selected it shows the filled disc and no ring.
    if (selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(owner->selectionColor);
        p.drawEllipse(c, 16, 16);
        textColor = Qt::white;
    } else if (isToday()) {
        p.setPen(QPen(owner->todayMarkerColor, 1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, 16, 16);
    }
    QFont f(QStringLiteral("Helvetica Neue"));
    f.setWeight(QFont::Light);
    f.setPixelSize(15);
    p.setFont(f);
    p.setPen(textColor);
    p.drawText(rect(), Qt::AlignCenter, text());
    if (hasClass()) {
        p.setPen(Qt::NoPen);
        p.setBrush(selected ? QColor(Qt::white) : owner->hasClassColor);
        // The dot reaches 12.75 pixels below the centre, so it lies inside the 16 pixel disc of a
        // selected day. That is why it turns white there.
        p.drawEllipse(QPointF(c.x(), c.y() + 11), 1.75, 1.75);
    }
}

MLCalendarBackground::MLCalendarBackground(QWidget *parent)
    : QWidget(parent)
{
}

void MLCalendarBackground::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), backgroundColor);
}

MLCalendarView::MLCalendarView(QWidget *parent)
    : MLCalendarBackground(parent)
    , calendarTitle(new QLabel(this))
    , titleBackView(new QWidget(this))
    , prevButton(new QPushButton(QStringLiteral("‹"), this))
    , nextButton(new QPushButton(QStringLiteral("›"), this))
{
    titleBackView->setStyleSheet(QStringLiteral("background: rgb(240,238,237);"));
    // Created after the title label, the strip would otherwise lie over it and hide the month.
    titleBackView->lower();
    calendarTitle->setAlignment(Qt::AlignCenter);
    QFont titleFont;
    titleFont.setPixelSize(16);
    calendarTitle->setFont(titleFont);
    for (QPushButton *b : {prevButton, nextButton}) {
        b->setFlat(true);
        b->setFixedSize(30, 30);
        b->setStyleSheet(QStringLiteral("font-size: 20px; color: #555555;"));
    }
    connect(prevButton, &QPushButton::clicked, this, &MLCalendarView::prevMonth);
    connect(nextButton, &QPushButton::clicked, this, &MLCalendarView::nextMonth);

    for (int i = 0; i < 7; ++i) {
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("day%1").arg(i + 1));
        label->setAlignment(Qt::AlignCenter);
        dayLabels.append(label);
    }
    for (int r = 0; r < 6; ++r) {
        QList<MLCalendarCell *> row;
        for (int c = 0; c < 7; ++c) {
            auto *cell = new MLCalendarCell(this);
            // Names run from c1 to c42 by row: row 2, column 3, both counted from 0, is c18.
            cell->setObjectName(QStringLiteral("c%1").arg(7 * r + c + 1));
            cell->owner = this;
            connect(cell, &QPushButton::clicked, this, [this, cell] { cellClicked(cell); });
            row.append(cell);
        }
        dayCells.append(row);
    }
    // Labels and cells must all exist by now, as layoutCalendar goes through every one of them.
    // Setting the field directly leaves the title empty; only setDate writes it.
    date = LessonTime::today();
    layoutCalendar();
    resize(272, 500);
}

// Maps 0 to 41 onto the rows: index 17 is row 2, column 3. The index is not checked.
MLCalendarCell *MLCalendarView::cell(int index) const
{
    return dayCells[index / 7][index % 7];
}

// The value set for testing wins; otherwise the system's is asked for on each call.
int MLCalendarView::firstWeekday() const
{
    return m_firstWeekday.value_or(CalendarMonth::systemFirstWeekday());
}

void MLCalendarView::setFirstWeekdayForTesting(int weekday)
{
    m_firstWeekday = weekday;
    layoutCalendar();
}

// Refills the whole grid from date, selectedDate and the first weekday. The selection is worked
// out again for each cell, since the same button stands for another day after a month change.
void MLCalendarView::layoutCalendar()
{
    const auto days = CalendarMonth::cells(date, firstWeekday());
    for (int i = 0; i < 42; ++i) {
        MLCalendarCell *c = cell(i);
        c->setRepresentedDate(days[i]);
        c->setSelected(days[i] && selectedDate && *days[i] == *selectedDate);
    }
    const auto weekdays = CalendarMonth::columnWeekdays(firstWeekday());
    for (int c = 0; c < 7; ++c) {
        QLabel *label = dayLabels[c];
        // Weekdays count from 1 for Sunday, the name table from 0: weekday 2 takes entry 1, "一".
        // The weekend is therefore 1 and 7, whichever column they fall in.
        label->setText(QString::fromUtf8(kWeekdayNames[weekdays[c] - 1]));
        const bool weekend = weekdays[c] == 1 || weekdays[c] == 7;
        label->setStyleSheet(
            weekend ? QStringLiteral("color: rgb(248,84,21);") : QStringLiteral("color: #333333;"));
    }
}

void MLCalendarView::setDate(const QDate &day)
{
    date = day;
    layoutCalendar();
    calendarTitle->setText(CalendarMonth::title(date));
}

// Does not turn to the month of the given day. A day outside the grid is remembered and shows as
// selected once its month is laid out; no day clears the selection.
void MLCalendarView::setSelectedDate(const std::optional<QDate> &day)
{
    selectedDate = day;
    for (int i = 0; i < 42; ++i) {
        MLCalendarCell *c = cell(i);
        c->setSelected(c->representedDate && day && *c->representedDate == *day);
    }
}

// The layout is run for its repaint: cells look the marks up only while painting.
void MLCalendarView::setDaysHaveClasses(const std::optional<QVariantList> &marks)
{
    daysHaveClasses = marks;
    layoutCalendar();
}

void MLCalendarView::nextMonth()
{
    stepMonth(1);
}

void MLCalendarView::prevMonth()
{
    stepMonth(-1);
}

// setDate has to come first, because the delegate is handed the title it has just written.
void MLCalendarView::stepMonth(int step)
{
    setDate(CalendarMonth::stepMonth(date, step));
    if (delegate)
        delegate->nextOrLastMonth(calendarTitle->text());
}

// Clears all cells before marking the clicked one, so at most one is selected. A cell without a
// day leaves no date selected, and the delegate must be ready to receive none.
void MLCalendarView::cellClicked(MLCalendarCell *clicked)
{
    for (int i = 0; i < 42; ++i)
        cell(i)->setSelected(false);
    clicked->setSelected(true);
    selectedDate = clicked->representedDate;
    if (delegate)
        delegate->didSelectDate(selectedDate);
}

void MLCalendarView::placeViews()
{
    const int W = width();
    titleBackView->setGeometry(0, 0, W, 50);
    calendarTitle->setGeometry(40, 10, W - 80, 30);
    prevButton->move(6, 10);
    nextButton->move(W - 36, 10);
    // Each column's x is rounded from the exact width, so the error does not add up. At width 272
    // a column is 38.86 wide: column 6 starts at 233 and, 38 wide, ends at 271, where whole steps
    // of 38 would start it at 228.
    const double cw = W / 7.0;
    for (int c = 0; c < 7; ++c)
        dayLabels[c]->setGeometry(int(c * cw), 60, int(cw), 24);
    // Rows are 40 apart and 38 high, leaving a gap of 2; the sixth runs from 292 to 330. The rows
    // do not stretch with the view's height.
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 7; ++c)
            dayCells[r][c]->setGeometry(int(c * cw), 92 + r * 40, int(cw), 38);
}

// The one place where the children are positioned, so they follow each change of width.
void MLCalendarView::resizeEvent(QResizeEvent *event)
{
    MLCalendarBackground::resizeEvent(event);
    placeViews();
}

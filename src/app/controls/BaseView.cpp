/*
 * Provides views whose subviews are set up in a separate build step, a list view built on it, and
 * row widgets that paint their own background and selection. The list hides its selection or shows
 * it purely through the table's palette, whereas the row widgets fill their rectangle in
 * paintEvent.
 */
#include "app/controls/BaseView.h"

#include "app/helpers/ColorHelper.h"

#include <QEvent>
#include <QHeaderView>
#include <QPainter>

BaseView::BaseView(QWidget *parent)
    : QWidget(parent)
{
}

void BaseView::build()
{
    if (m_built)
        return;
    // Set before the virtual calls, so a build() reached again from inside setupUI() returns at
    // once.
    m_built = true;
    setupUI();
    setupConstraints();
}

bool BaseView::event(QEvent *event)
{
    // Qt sends Polish before the first show, when the constructors have finished and the virtual
    // calls reach the subclass.
    if (event->type() == QEvent::Polish)
        build();
    return QWidget::event(event);
}

ScheduleTableView::ScheduleTableView(QWidget *parent)
    : ScheduleTableView(false, parent)
{
}

ScheduleTableView::ScheduleTableView(bool drawsSelection, QWidget *parent)
    : BaseView(parent)
    , m_tableView(new QTableView)
{
    m_tableView->setFocusPolicy(Qt::NoFocus);
    m_tableView->horizontalHeader()->hide();
    m_tableView->verticalHeader()->hide();
    m_tableView->horizontalHeader()->setStretchLastSection(true);
    m_tableView->setShowGrid(false);
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    QPalette pal = m_tableView->palette();
    pal.setColor(QPalette::Base, ColorHelper::fromHexStringWithHex(QStringLiteral("0xf7f7f7")));
    if (!drawsSelection) {
        // Selection itself still works; its fill is transparent and its text keeps the normal
        // colour, so it cannot be seen.
        pal.setColor(QPalette::Highlight, Qt::transparent);
        pal.setColor(QPalette::HighlightedText, pal.color(QPalette::Text));
    }
    m_tableView->setPalette(pal);
}

void ScheduleTableView::setupUI()
{
    m_tableView->setParent(this);
    m_tableView->show();
}

void ScheduleTableView::setupConstraints()
{
    m_tableView->setGeometry(rect());
}

void ScheduleTableView::resizeEvent(QResizeEvent *)
{
    // The list always fills the view.
    m_tableView->setGeometry(rect());
}

DocumenTableView::DocumenTableView(QWidget *parent)
    : ScheduleTableView(true, parent)
{
    setRowColor(StudentRowView::defaultRowColor());
}

// Replaces the Highlight colour set by the base constructor and keeps selected text in the normal
// text colour.
void DocumenTableView::setRowColor(const QColor &color)
{
    m_rowColor = color;
    QPalette pal = tableView()->palette();
    pal.setColor(QPalette::Highlight, color);
    pal.setColor(QPalette::HighlightedText, pal.color(QPalette::Text));
    tableView()->setPalette(pal);
}

StudentRowView::StudentRowView(QWidget *parent)
    : QWidget(parent)
{
}

QColor StudentRowView::defaultRowColor()
{
    return QColor::fromRgbF(248 / 255.f, 84 / 255.f, 21 / 255.f, 0.1f);
}

void StudentRowView::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void StudentRowView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The background goes first because the default selection colour is translucent and must blend
    // over it.
    if (m_background.alpha() > 0)
        painter.fillRect(rect(), m_background);
    if (m_selected && !selectionHighlightNone)
        painter.fillRect(rect(), rowColor);
}

ScheduleRowView::ScheduleRowView(QWidget *parent)
    : StudentRowView(parent)
{
    m_background = ColorHelper::fromHexStringWithHex(QStringLiteral("0xf7f7f7"));
}

void ScheduleRowView::setSelected(bool selected)
{
    // The base call only schedules a repaint, so the background set after it is still the one
    // drawn.
    StudentRowView::setSelected(selected);
    m_background = ColorHelper::fromHexStringWithHex(QStringLiteral("0xf7f7f7"));
}

void ScheduleRowView::setGroupRowStyle(bool group)
{
    m_groupRowStyle = group;
    m_background = ColorHelper::fromHexStringWithHex(QStringLiteral("0xf7f7f7"));
    update();
}

// Clears the background but not the selection or group flags; the next setSelected() or
// setGroupRowStyle() brings the background back.
void ScheduleRowView::prepareForReuse()
{
    m_background = Qt::transparent;
    update();
}

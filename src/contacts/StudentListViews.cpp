/*
 * Sets the look and click handling of the contacts' list and outline, and lays a failure message
 * with an optional retry button over their rows. A left press on a row is offered to hits.press
 * first; if that declines, the row is selected and hits.select is told. The message and its button
 * are made on first use and then kept, so later failures only change the text and the action.
 */
#include "contacts/StudentListViews.h"

#include "app/helpers/ColorHelper.h"
#include "app/notices/ReadRetry.h"
#include "schedule/DetailCellView.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>

namespace {

template<class View> void styleList(View *view)
{
    // Neither a click nor Tab gives the view focus, so arrow keys do not move the choice behind
    // the back of hits.select.
    view->setFocusPolicy(Qt::NoFocus);
    view->setFrameShape(QFrame::NoFrame);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setMouseTracking(false);
    QPalette pal = view->palette();
    pal.setColor(QPalette::Base, ColorHelper::fromHexStringWithHex(QStringLiteral("0xf7f7f7")));
    view->setPalette(pal);
}

} // namespace

ContactListView::ContactListView(QWidget *parent)
    : QListView(parent)
{
    styleList(this);
    // Qt then takes one row's size for all, so the rows must share one height.
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void ContactListView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    // Rows take the width left beside the scroll bar: laid out before it
    // came, they ran under it with their check boxes, out of reach.
    if (event->size().width() != event->oldSize().width())
        scheduleDelayedItemsLayout();
}

void ContactListView::selectRow(int row)
{
    if (!model() || row < 0 || row >= model()->rowCount())
        return;
    const QModelIndex index = model()->index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void ContactListView::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    // Such a press is swallowed: the selection stays, and accepting the event keeps it from the
    // parent widgets.
    if (!index.isValid() || event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    event->accept();
    // The point is made relative to the row: a press at y 95 on a row starting at y 80 arrives as
    // 15.
    if (hits.press && hits.press(index, pos - visualRect(index).topLeft()))
        return;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    if (hits.select)
        hits.select(index);
}

ContactTreeView::ContactTreeView(QWidget *parent)
    : QTreeView(parent)
{
    styleList(this);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setExpandsOnDoubleClick(true);
    setIndentation(16);
    header()->setStretchLastSection(true);
    // Rows paint their own choice; the style's would fill the space before
    // a chosen row with its own colour.
    QPalette pal = palette();
    pal.setColor(QPalette::Highlight, Qt::transparent);
    setPalette(pal);
}

void ContactTreeView::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    // indexAt also answers for the indentation before a row, while visualRect starts after it.
    // With an indentation of 16, a press at x 8 on a top-level row has a valid index but lies
    // outside the rectangle, so the base class gets it and can open or close the branch.
    const QRect row = index.isValid() ? visualRect(index) : QRect();
    if (!index.isValid() || !row.contains(pos) || event->button() != Qt::LeftButton) {
        // The disclosure arrow and the space around the rows.
        QTreeView::mousePressEvent(event);
        return;
    }
    event->accept();
    if (hits.press && hits.press(index, pos - row.topLeft()))
        return;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    if (hits.select)
        hits.select(index);
}

StudentTableView::StudentTableView(QWidget *parent)
    : ContactScrollBox(parent)
{
}

StudentTreeView::StudentTreeView(QWidget *parent)
    : ContactScrollBox(parent)
{
}

void ContactListBox::showFailure(const QString &text, std::function<void()> retry)
{
    if (!m_failure)
        m_failure = new ScheduleNullCellView(this);
    m_failure->showMessage(text);
    m_retryAction = std::move(retry);
    // The button is made and connected once. Its handler reads m_retryAction when clicked, so a
    // later call only has to replace that member; an empty action hides the button below.
    if (m_retryAction && !m_retry) {
        m_retry = new QPushButton(QStringLiteral("重试"), m_failure);
        m_retry->setFlat(true);
        m_retry->setCursor(Qt::PointingHandCursor);
        m_retry->setStyleSheet(QStringLiteral(
            "QPushButton { color: rgb(248, 84, 21); font-size: 14px; border: none; }"));
        connect(m_retry, &QPushButton::clicked, this, [this] {
            // The action may show the failure again, with another action.
            const std::function<void()> action = m_retryAction;
            // Cleared before the action runs, or a failure the action shows at once would be
            // hidden again.
            clearFailure();
            if (action)
                action();
        });
    }
    if (m_retry)
        m_retry->setVisible(bool(m_retryAction));
    placeFailure();
    m_failure->show();
    // The list fills the same box as a sibling and would otherwise cover the message.
    m_failure->raise();
}

void ContactListBox::readFailed(ReadRetry *retry, const QString &notice, const QString &inPlace,
    bool nothingListed, std::function<void()> askNow)
{
    // With rows still listed they stay in view, and only `retry` tells of the failure.
    if (nothingListed)
        showFailure(inPlace, std::move(askNow));
    retry->failed(notice);
}

void ContactListBox::clearFailure()
{
    if (m_failure)
        m_failure->hide();
}

std::optional<QString> ContactListBox::failure() const
{
    // isHidden asks about the message itself, so a failure still counts while the whole box is out
    // of view.
    if (!m_failure || m_failure->isHidden())
        return std::nullopt;
    return m_failure->message();
}

void ContactListBox::placeFailure()
{
    if (!m_failure)
        return;
    // The button is a child of the message, so its place is relative to it: in a box 300 wide it
    // starts at x 120.
    m_failure->setGeometry(0, 0, width(), m_failure->height());
    // Under the line, which sits in the middle of the box.
    if (m_retry)
        m_retry->setGeometry((width() - 60) / 2, m_failure->height() / 2 + 16, 60, 24);
}

/*
 * Lists the connected members in a dark rounded panel that hides when the pointer leaves it.
 * reload sorts its own copy of the members and hands it to the adapter, whose reloadData fills a
 * cell for each or offers a placeholder for the empty list.
 */
#include "panels/ConnectedUserView.h"

#include "media/model/ClientMemberStatus.h"
#include "panels/LianmaiTableAdapter.h"
#include "panels/PanelRowList.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

ConnectedUsersCellView::ConnectedUsersCellView(QWidget *parent)
    : MemberNameCell(QColor(0x37, 0xCC, 0x93), 16, parent)
{
}

LianmaiedUsersAdapter::LianmaiedUsersAdapter(PanelRowList *table)
    : PanelRowAdapter(table)
{
}

void LianmaiedUsersAdapter::reloadData()
{
    // Created at the first empty reload and kept for later ones; until then a null pointer is
    // passed to placeItems.
    if (items.isEmpty() && !m_nullCell)
        m_nullCell = new LianmaiUserNullCellView(tableView->content());
    placeItems(
        30,
        [](ConnectedUsersCellView *cell, const std::shared_ptr<ClientMemberStatus> &item) {
            cell->viewModel = item;
            cell->nameLabel->setText(item->userName.value_or(QString()));
        },
        m_nullCell, 70);
}

ConnectedUserView::ConnectedUserView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
    , tableView(new PanelRowList(QColor(0x31, 0x33, 0x38), this))
{
    setGeometry(frame);
    adapter = new LianmaiedUsersAdapter(tableView);
}

// Members with the same lianmaiTime keep their incoming order: times 5, 9, 5 become 9, 5, 5 with
// the earlier 5 still ahead. The comparison dereferences the pointers, so none may be null.
void ConnectedUserView::reload(QList<std::shared_ptr<ClientMemberStatus>> members)
{
    // Most recently connected first.
    std::stable_sort(members.begin(), members.end(),
        [](const auto &a, const auto &b) { return a->lianmaiTime > b->lianmaiTime; });
    adapter->items = members;
    adapter->reloadData();
}

void ConnectedUserView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 4, 4);
    p.fillPath(path, QColor(0x30, 0x31, 0x32));
}

void ConnectedUserView::resizeEvent(QResizeEvent *)
{
    // Leaves 10 at the sides and bottom and 20 at the top: a panel of 200 x 300 gives a list of
    // 180 x 270.
    tableView->setGeometry(10, 20, width() - 20, height() - 30);
}

void ConnectedUserView::enterEvent(QEnterEvent *event)
{
    entered = true;
    QWidget::enterEvent(event);
}

void ConnectedUserView::leaveEvent(QEvent *event)
{
    // Only a pointer that has been inside produces this event, so a panel it never reaches is not
    // hidden from here.
    entered = false;
    hide();
    QWidget::leaveEvent(event);
}

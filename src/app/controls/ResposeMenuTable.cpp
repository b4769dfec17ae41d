/*
 * Shows a table as a plain list and turns a context menu request into a row selection and a menu
 * from the owner. The owner is a raw pointer that the table does not own, so it must stay alive
 * while set.
 */
#include "app/controls/ResposeMenuTable.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>

ResposeMenuTable::ResposeMenuTable(QWidget *parent)
    : QTableView(parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    setShowGrid(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFocusPolicy(Qt::NoFocus);
}

QMenu *ResposeMenuTable::rightClickRow(int row, const QPoint &globalPos, bool exec)
{
    if (!m_owner || !model() || row < 0 || row >= model()->rowCount())
        return nullptr;
    selectRow(row);
    m_owner->clickForRow(*this, row);
    // Read after clickForRow, so a selection the owner changes there is the one its menu is built
    // for.
    QList<int> rows;
    for (const QModelIndex &index : selectionModel()->selectedRows())
        rows.append(index.row());
    QMenu *menu = m_owner->menuForRows(*this, rows);
    if (!menu)
        return nullptr;
    // The Popup flag must be passed again: setParent without flags would turn the menu into an
    // embedded child. With `exec` false the menu is returned unshown and remains a child of the
    // table.
    menu->setParent(this, Qt::Popup);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (exec)
        menu->popup(globalPos);
    return menu;
}

void ResposeMenuTable::contextMenuEvent(QContextMenuEvent *event)
{
    const int row = rowAt(event->pos().y());
    // Below the last row rowAt gives -1, and neither the selection nor the owner is touched.
    if (row < 0)
        return;
    rightClickRow(row, event->globalPos());
    event->accept();
}

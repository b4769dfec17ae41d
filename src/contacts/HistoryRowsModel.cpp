/*
 * Backs a table view whose rows are drawn by widgets set on their indexes, not by model data. The
 * subclass supplies the record count and the cells. A reload first brings the model's row count in
 * line through reset or insert signals, then goes through the rows to set heights and fill cells.
 */
#include "contacts/HistoryRowsModel.h"

#include "schedule/DetailCellView.h"

#include <QLabel>
#include <QTableView>

HistoryRowsModel::HistoryRowsModel(QTableView *tableView, int recordRowHeight, QPixmap placeholder)
    : QAbstractTableModel(tableView)
    , m_tableView(tableView)
    , m_recordRowHeight(recordRowHeight)
    , m_placeholder(std::move(placeholder))
{
    // setModel does not take ownership; the model lives as long as the view because the view is
    // its parent.
    tableView->setModel(this);
}

int HistoryRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int HistoryRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant HistoryRowsModel::data(const QModelIndex &, int) const
{
    return {};
}

int HistoryRowsModel::heightOfRow(int) const
{
    return recordCount() == 0 ? kPlaceholderRowHeight : m_recordRowHeight;
}

void HistoryRowsModel::reloadRows()
{
    const bool placeholder = recordCount() == 0;
    const int rows = placeholder ? 1 : recordCount();
    // Going from 5 records to 3 resets the model, while going from 3 to 5 inserts rows 3 and 4 and
    // leaves the first three cells in place.
    if (placeholder != m_showsPlaceholder || rows < m_rows) {
        // The rows' kind changed or rows went: their cells go with them.
        beginResetModel();
        m_rows = rows;
        m_showsPlaceholder = placeholder;
        endResetModel();
    } else if (rows > m_rows) {
        beginInsertRows({}, m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    }
    // Kept rows are visited as well, since their records may have changed while the count did not.
    for (int row = 0; row < m_rows; ++row) {
        const QModelIndex at = index(row, 0);
        m_tableView->setRowHeight(row, heightOfRow(row));
        QWidget *existing = m_tableView->indexWidget(at);
        if (placeholder) {
            auto *cell = qobject_cast<ScheduleNullCellView *>(existing);
            if (!cell) {
                cell = new ScheduleNullCellView;
                if (auto *picture = qobject_cast<QLabel *>(cell->cellView))
                    picture->setPixmap(m_placeholder);
                m_tableView->setIndexWidget(at, cell);
            }
            if (m_emptyMessage)
                cell->showMessage(*m_emptyMessage);
            else
                cell->showPicture();
            continue;
        }
        // recordCell must only be offered record cells for reuse, so a placeholder cell counts as
        // none.
        if (qobject_cast<ScheduleNullCellView *>(existing))
            existing = nullptr;
        QWidget *cell = recordCell(existing, row);
        // The view deletes a widget it replaces, so a reused cell must not be set again.
        if (cell != existing)
            m_tableView->setIndexWidget(at, cell);
    }
}

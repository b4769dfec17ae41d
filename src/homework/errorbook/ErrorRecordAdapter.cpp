#include "homework/errorbook/ErrorRecordAdapter.h"

#include "app/helpers/ImageHelpers.h"
#include "homework/errorbook/ErroDetailVC.h"
#include "homework/errorbook/ErrorDetailView.h"
#include "homework/errorbook/HistoryWindowVC.h"
#include "schedule/DetailCellView.h"

#include <QLabel>
#include <QTableView>

ErrorRecordAdapter::ErrorRecordAdapter(QTableView *table)
    : QAbstractTableModel(table)
    , m_tableView(table)
{
    table->setModel(this);
    reloadData();
}

int ErrorRecordAdapter::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int ErrorRecordAdapter::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant ErrorRecordAdapter::data(const QModelIndex &, int) const
{
    return {};
}

int ErrorRecordAdapter::heightOfRow(int) const
{
    return itemArr.isEmpty() ? kPlaceholderRowHeight : kRecordRowHeight;
}

void ErrorRecordAdapter::reloadData()
{
    const bool placeholder = itemArr.isEmpty();
    const int rows = placeholder ? 1 : int(itemArr.size());
    if (placeholder != m_placeholder || rows < m_rows) {
        // The rows' kind changed or rows went: their cells go with them.
        beginResetModel();
        m_rows = rows;
        m_placeholder = placeholder;
        endResetModel();
    } else if (rows > m_rows) {
        beginInsertRows({}, m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    }
    for (int row = 0; row < m_rows; ++row) {
        const QModelIndex at = index(row, 0);
        m_tableView->setRowHeight(row, heightOfRow(row));
        if (placeholder) {
            if (!qobject_cast<ScheduleNullCellView *>(m_tableView->indexWidget(at))) {
                auto *cell = new ScheduleNullCellView;
                if (auto *picture = qobject_cast<QLabel *>(cell->cellView))
                    picture->setPixmap(QPixmap(QStringLiteral(":/images/noError_subject.png")));
                m_tableView->setIndexWidget(at, cell);
            }
            continue;
        }
        auto *cell = qobject_cast<ErrorRecordCellView *>(m_tableView->indexWidget(at));
        if (!cell) {
            cell = new ErrorRecordCellView;
            cell->delegate = this;
            m_tableView->setIndexWidget(at, cell);
        }
        cell->cellView()->viewModel = itemArr.at(row);
        cell->cellView()->update();
    }
}

void ErrorRecordAdapter::showErrorDetail(const ErrorRecordModelPtr &record)
{
    historyWC = new HistoryWindowVC;
    auto *detail = new ErroDetailVC;
    historyWC->relateContentVC = detail;
    historyWC->attachRelateContent();
    historyWC->showWindow(this);
    detail->erroDetailV()->update(record);
}

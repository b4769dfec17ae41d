#pragma once

#include "homework/errorbook/ErrorRecordCell.h"
#include "homework/errorbook/model/ErrorRecordModel.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>

class HistoryWindowVC;
class QTableView;

// The error book's list: one card per record, or the "noError_subject"
// placeholder row when there is none. Cells are kept across reloads, so a
// reload only refills them. "详情" opens the record in the detail window.
//
// Main thread.
class ErrorRecordAdapter : public QAbstractTableModel, public ErrorRecordCellViewDelegate
{
    Q_OBJECT
public:
    explicit ErrorRecordAdapter(QTableView *tableView);

    static constexpr int kRecordRowHeight = 120;
    static constexpr int kPlaceholderRowHeight = 350;

    // The detail window opened last.
    QPointer<HistoryWindowVC> historyWC;
    QList<ErrorRecordModelPtr> itemArr;
    QTableView *tableView() const { return m_tableView; }

    // Shows `itemArr`.
    void reloadData();
    int heightOfRow(int row) const;

    void showErrorDetail(const ErrorRecordModelPtr &record) override;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QTableView *m_tableView;
    int m_rows = 0;
    bool m_placeholder = false;
};

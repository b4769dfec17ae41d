#pragma once

#include "contacts/HistoryRowsModel.h"
#include "homework/errorbook/ErrorRecordCell.h"
#include "homework/errorbook/model/ErrorRecordModel.h"

#include <QList>
#include <QPointer>

class HistoryWindowVC;
class QTableView;

// The error book's list: one card per record, or the "noError_subject"
// placeholder row when there is none. Cells are kept across reloads, so a
// reload only refills them. "详情" opens the record in the detail window.
//
// Main thread.
class ErrorRecordAdapter : public HistoryRowsModel, public ErrorRecordCellViewDelegate
{
    Q_OBJECT
public:
    explicit ErrorRecordAdapter(QTableView *tableView);

    static constexpr int kRecordRowHeight = 120;

    // The detail window opened last.
    QPointer<HistoryWindowVC> historyWC;
    QList<ErrorRecordModelPtr> itemArr;

    // Shows `itemArr`.
    void reloadData() { reloadRows(); }

    void showErrorDetail(const ErrorRecordModelPtr &record) override;

protected:
    int recordCount() const override { return int(itemArr.size()); }
    QWidget *recordCell(QWidget *existing, int row) override;
};

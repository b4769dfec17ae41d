/*
 * Turns `itemArr` into table cells and answers a card's press by opening a detail window filled
 * with that card's record.
 */
#include "homework/errorbook/ErrorRecordAdapter.h"

#include "app/helpers/ImageHelpers.h"
#include "homework/errorbook/ErroDetailVC.h"
#include "homework/errorbook/ErrorDetailView.h"
#include "homework/errorbook/HistoryWindowVC.h"
#include "schedule/DetailCellView.h"

#include <QLabel>
#include <QTableView>

ErrorRecordAdapter::ErrorRecordAdapter(QTableView *table)
    : HistoryRowsModel(
        table, kRecordRowHeight, QPixmap(QStringLiteral(":/images/noError_subject.png")))
{
    reloadData();
}

QWidget *ErrorRecordAdapter::recordCell(QWidget *existing, int row)
{
    // Null or a widget of another kind fails the cast, and a new cell is made.
    auto *cell = qobject_cast<ErrorRecordCellView *>(existing);
    if (!cell) {
        cell = new ErrorRecordCellView;
        cell->delegate = this;
    }
    cell->cellView()->viewModel = itemArr.at(row);
    cell->cellView()->update();
    return cell;
}

void ErrorRecordAdapter::showErrorDetail(const ErrorRecordModelPtr &record)
{
    // A weak pointer suffices: attachRelateContent() makes the window, which becomes the
    // controller's parent and takes it along on closing.
    historyWC = new HistoryWindowVC;
    auto *detail = new ErroDetailVC;
    historyWC->relateContentVC = detail;
    historyWC->attachRelateContent();
    historyWC->showWindow(this);
    detail->erroDetailV()->update(record);
}

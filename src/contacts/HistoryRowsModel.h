#pragma once

#include <QAbstractTableModel>
#include <QPixmap>
#include <QString>
#include <optional>

class QTableView;

// The list of a history page: one cell widget per record, or one placeholder
// row with a picture when there is none. Cells are kept across reloads, so a
// reload only refills them; a new page inserts rows (a reset would scroll the
// list back to its top).
//
// Main thread.
class HistoryRowsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int kPlaceholderRowHeight = 350;

    HistoryRowsModel(QTableView *tableView, int recordRowHeight, QPixmap placeholder);

    QTableView *tableView() const { return m_tableView; }
    int heightOfRow(int row) const;

    // What the placeholder row shows at the next reload: the picture, or a
    // line in its place (nothing while the list loads, or why it could not
    // be loaded).
    void setEmptyMessage(const std::optional<QString> &message) { m_emptyMessage = message; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

protected:
    // Shows recordCount() records.
    void reloadRows();
    virtual int recordCount() const = 0;
    // The cell of a record row, filled: `existing` when it is a record cell
    // of this list, else a new one.
    virtual QWidget *recordCell(QWidget *existing, int row) = 0;

private:
    QTableView *m_tableView;
    int m_recordRowHeight;
    QPixmap m_placeholder;
    std::optional<QString> m_emptyMessage;
    int m_rows = 0;
    bool m_showsPlaceholder = false;
};

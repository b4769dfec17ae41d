#pragma once

#include <QList>
#include <QTableView>

class QMenu;
class ResposeMenuTable;

// What a table's owner answers when a row is clicked with the right button.
class ContextMenu
{
public:
    virtual ~ContextMenu() = default;
    // The menu for the selected rows; the table shows it and deletes it.
    virtual QMenu *menuForRows(ResposeMenuTable &table, const QList<int> &rows) = 0;
    virtual void clickForRow(ResposeMenuTable &table, int row) = 0;
};

// A one-column table without headers whose right-button click first selects
// the row under the pointer, tells the owner, then shows the owner's menu.
//
// Main thread.
class ResposeMenuTable : public QTableView
{
    Q_OBJECT
public:
    explicit ResposeMenuTable(QWidget *parent = nullptr);

    void setContextMenuOwner(ContextMenu *owner) { m_owner = owner; }

    // The right-button click at a row (what the mouse does; tests call it).
    // Returns the menu shown, or none.
    QMenu *rightClickRow(int row, const QPoint &globalPos, bool exec = true);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    ContextMenu *m_owner = nullptr;
};

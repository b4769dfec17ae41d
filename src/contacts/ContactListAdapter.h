#pragma once

#include "contacts/ContactRows.h"
#include "contacts/RowIcons.h"
#include "contacts/StudentListViews.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <functional>

// What the contacts' flat lists have in common: the model over `items`, set
// on its view with a row delegate painting the list's layout, and a click on
// a row that selects its record and reports it through `myClosure`, on every
// click or only on a row other than the one reported last. The choice is a
// record, not a position: new rows keep it (and its highlight) only while
// they list it, so a row number never outlives the list it was taken from.
//
// Main thread.
template<typename Record> class ContactListAdapter : public QAbstractListModel
{
public:
    ContactListView *tableView() const { return m_tableView; }
    QList<Record> items;
    Record seletItem;
    int currentRow = -1;
    std::function<void(const Record &)> myClosure;

    // Shows `items` afresh.
    void reloadData()
    {
        beginResetModel();
        endResetModel();
        followChoice();
    }

    // A click on a row (what the list view calls).
    void tableViewShouldSelectRow(int row)
    {
        if (row < 0 || row >= items.size())
            return;
        seletItem = items.at(row);
        if (!myClosure || (m_reports == Reports::newRow && row == currentRow))
            return;
        currentRow = row;
        myClosure(seletItem);
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(items.size());
    }

protected:
    enum class Reports { everyClick, newRow };

    ContactListAdapter(
        ContactListView *tableView, ContactRows::RowDelegate::LayoutFor layout, Reports reports)
        : QAbstractListModel(tableView)
        , m_tableView(tableView)
        , m_reports(reports)
    {
        tableView->setModel(this);
        tableView->setItemDelegate(new ContactRows::RowDelegate(std::move(layout), this));
        tableView->hits.select
            = [this](const QModelIndex &index) { tableViewShouldSelectRow(index.row()); };
    }

    // Makes the record at `row` the chosen one, highlighted, without
    // reporting it.
    void choose(int row)
    {
        seletItem = items.at(row);
        currentRow = row;
        if (m_tableView)
            m_tableView->selectRow(row);
    }

    // Rows whose record shows a web picture repaint once it settles.
    void repaintOnPictures()
    {
        connect(&contactPictures(), &RowPictures::settled, this,
            [this](const QString &address) { repaintRowsShowing(*this, items, address); });
    }

    QPointer<ContactListView> m_tableView;

private:
    void followChoice()
    {
        const int row = seletItem ? int(items.indexOf(seletItem)) : -1;
        if (row >= 0) {
            choose(row);
            return;
        }
        seletItem = Record();
        currentRow = -1;
        if (m_tableView)
            m_tableView->clearSelection();
    }

    Reports m_reports;
};

#pragma once

#include "contacts/StudentListTableAdapter.h"
#include "contacts/StudentListViews.h"
#include "contacts/model/StudentModel.h"

#include <QAbstractListModel>
#include <QPointer>
#include <functional>

namespace ContactRows {
class RowDelegate;
}

// The chosen members of the group creation page: one 40-point row per
// member with its name and a remove button ("closeBtn"). A click on the
// button reports the row's member through `studentItemRemove`; the page
// removes it and hands back the shorter `items`.
//
// Main thread.
class ChooseStudentAdapter : public QAbstractListModel, public StudentCellViewProtocol
{
    Q_OBJECT
public:
    explicit ChooseStudentAdapter(ContactListView *tableView);

    std::function<void(const StudentModelPtr &)> studentItemRemove;
    int currentRow = -1;
    QList<StudentModelPtr> items;
    std::function<void(const StudentModelPtr &)> myClosure;
    StudentModelPtr seletItem;

    ContactListView *tableView() const { return m_tableView; }
    void reloadData();
    // A click on a row (what the list view calls).
    void tableViewShouldSelectRow(int row);
    // A click on a row's remove button: nothing for an empty row.
    void rightBtnAction(int row);
    void studentCheckChanged(const StudentModelPtr &student) override;
    // Where a row's remove button sits, in row coordinates.
    static QRect removeButtonRect(int rowWidth);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QPointer<ContactListView> m_tableView;
    ContactRows::RowDelegate *m_delegate;
};

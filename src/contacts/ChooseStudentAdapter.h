#pragma once

#include "contacts/ContactListAdapter.h"
#include "contacts/StudentListTableAdapter.h"
#include "contacts/model/StudentModel.h"

#include <functional>

// The chosen members of the group creation page: one 40-point row per
// member with its name and a remove button ("closeBtn"). A click on the
// button reports the row's member through `studentItemRemove`; the page
// removes it and hands back the shorter `items`.
//
// Main thread.
class ChooseStudentAdapter : public ContactListAdapter<StudentModelPtr>,
                             public StudentCellViewProtocol
{
    Q_OBJECT
public:
    explicit ChooseStudentAdapter(ContactListView *tableView);

    std::function<void(const StudentModelPtr &)> studentItemRemove;

    // A click on a row's remove button: nothing for an empty row.
    void rightBtnAction(int row);
    void studentCheckChanged(const StudentModelPtr &student) override;
    // Where a row's remove button sits, in row coordinates.
    static QRect removeButtonRect(int rowWidth);

    QVariant data(const QModelIndex &index, int role) const override;
};

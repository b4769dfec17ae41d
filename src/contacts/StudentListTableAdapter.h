#pragma once

#include "contacts/ContactListAdapter.h"
#include "contacts/model/StudentModel.h"

#include <functional>

// Told when a student's check box was toggled.
class StudentCellViewProtocol
{
public:
    virtual ~StudentCellViewProtocol() = default;
    virtual void studentCheckChanged(const StudentModelPtr &student) = 0;
};

// The rows of a student list: picture, name and an optional check box, each
// painted from the shared records. `myClosure` hears a click on a row other
// than the one reported last.
//
// Main thread.
class StudentListTableAdapter : public ContactListAdapter<StudentModelPtr>,
                                public StudentCellViewProtocol
{
    Q_OBJECT
public:
    explicit StudentListTableAdapter(ContactListView *tableView);

    std::function<void(const StudentModelPtr &)> studentChecked;

    // Chooses row 0 and reports its student.
    void selectFirstRow();
    // A click on a row's check box.
    void rightBtnAction(int row);
    void studentCheckChanged(const StudentModelPtr &student) override;

    // The image names a row shows now (for the delegate and tests).
    static QString iconNameFor(const StudentModelPtr &student);
    static QString checkImageFor(const StudentModelPtr &student);

    QVariant data(const QModelIndex &index, int role) const override;
};

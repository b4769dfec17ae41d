#pragma once

#include "contacts/model/StudentModel.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <functional>

#include "contacts/StudentListViews.h"
namespace ContactRows {
class RowDelegate;
}

// Told when a student's check box was toggled.
class StudentCellViewProtocol
{
public:
    virtual ~StudentCellViewProtocol() = default;
    virtual void studentCheckChanged(const StudentModelPtr &student) = 0;
};

// The rows of a student list: picture, name and an optional check box, each
// painted from the shared records. `myClosure` hears a click on a row other
// than the one reported last; `currentRow` survives new `items`.
//
// Main thread.
class StudentListTableAdapter : public QAbstractListModel, public StudentCellViewProtocol
{
    Q_OBJECT
public:
    explicit StudentListTableAdapter(ContactListView *tableView);

    ContactListView *tableView() const { return m_tableView; }
    QList<StudentModelPtr> items;
    StudentModelPtr seletItem;
    int currentRow = -1;
    std::function<void(const StudentModelPtr &)> myClosure;
    std::function<void(const StudentModelPtr &)> studentChecked;

    // Shows `items` afresh.
    void reloadData();
    // Selects row 0 without touching `currentRow` and reports its student.
    void selectFirstRow();
    // A click on a row (what the list view calls).
    void tableViewShouldSelectRow(int row);
    // A click on a row's check box.
    void rightBtnAction(int row);
    void studentCheckChanged(const StudentModelPtr &student) override;

    // The image names a row shows now (for the delegate and tests).
    static QString iconNameFor(const StudentModelPtr &student);
    static QString checkImageFor(const StudentModelPtr &student);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    void pictureSettled(const QString &address);

    QPointer<ContactListView> m_tableView;
    ContactRows::RowDelegate *m_delegate;
};

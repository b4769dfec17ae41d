#pragma once

#include "contacts/ContactListAdapter.h"
#include "contacts/model/ClassGroupModel.h"

// The class-group list: every click is reported, also on the same row.
//
// Main thread.
class ClassGroupAdapter : public ContactListAdapter<ClassGroupModelPtr>
{
    Q_OBJECT
public:
    explicit ClassGroupAdapter(ContactListView *tableView);

    QVariant data(const QModelIndex &index, int role) const override;
};

// The member list of the class-group panel: a click on a row other than the
// one reported last is reported.
//
// Main thread.
class ClassGroupInfoAdpter : public ContactListAdapter<ClassMemberPtr>
{
    Q_OBJECT
public:
    explicit ClassGroupInfoAdpter(ContactListView *tableView);

    static QString iconNameFor(const ClassMemberPtr &member);

    QVariant data(const QModelIndex &index, int role) const override;
};

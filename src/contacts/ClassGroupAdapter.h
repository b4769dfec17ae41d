#pragma once

#include "contacts/model/ClassGroupModel.h"

#include <QAbstractListModel>
#include <QPointer>
#include <functional>

#include "contacts/StudentListViews.h"
namespace ContactRows {
class RowDelegate;
}

// The class-group list: every click is reported, also on the same row.
//
// Main thread.
class ClassGroupAdapter : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit ClassGroupAdapter(ContactListView *tableView);

    ContactListView *tableView() const { return m_tableView; }
    QList<ClassGroupModelPtr> items;
    ClassGroupModelPtr seletItem;
    std::function<void(const ClassGroupModelPtr &)> myClosure;

    void reloadData();
    void tableViewShouldSelectRow(int row);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QPointer<ContactListView> m_tableView;
    ContactRows::RowDelegate *m_delegate;
};

// The member list of the class-group panel: a click on a row other than the
// one reported last is reported.
//
// Main thread.
class ClassGroupInfoAdpter : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit ClassGroupInfoAdpter(ContactListView *tableView);

    ContactListView *tableView() const { return m_tableView; }
    QList<ClassMemberPtr> items;
    ClassMemberPtr seletItem;
    int currentRow = -1;
    std::function<void(const ClassMemberPtr &)> myClosure;

    void reloadData();
    void tableViewShouldSelectRow(int row);

    static QString iconNameFor(const ClassMemberPtr &member);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    void pictureSettled(const QString &address);

    QPointer<ContactListView> m_tableView;
    ContactRows::RowDelegate *m_delegate;
};

#pragma once

#include "contacts/model/Node.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <functional>
#include <vector>

#include "contacts/StudentListViews.h"
namespace ContactRows {
class RowDelegate;
}

// The organisation tree (or the colleague search results) as an outline:
// organisations expand once they have children, teachers are leaves with an
// optional check box. Every selection is reported through `myClosure`.
//
// Main thread.
class TeacherOrgAdapter : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit TeacherOrgAdapter(ContactTreeView *tableView);

    ContactTreeView *tableView() const { return m_tableView; }
    std::vector<NodePtr> items;
    NodePtr seletItem;
    std::function<void(const NodePtr &)> myClosure;
    std::function<void(const NodePtr &)> teachersChecked;

    // Shows `items` afresh (the outline collapses).
    void reloadData();
    // The teachers of the selected organisation, after its children; marks it
    // fetched. Rows are inserted, so what is expanded stays expanded.
    void appendChildren(const std::vector<NodePtr> &nodes);
    // The same under a given node of the shown tree; false (nothing changed)
    // when the node is no longer in it.
    bool appendChildren(const std::vector<NodePtr> &nodes, const NodePtr &parent);

    // A click on a node's row (what the outline calls). An organisation
    // opens: at once when it has rows under it, else as its teachers come.
    void outlineViewShouldSelectItem(const NodePtr &node);
    // A click on a node's check box.
    void rightBtnAction(const NodePtr &node);

    static QString iconNameFor(const NodePtr &node);
    static QString checkImageFor(const NodePtr &node);

    QModelIndex indexOf(const NodePtr &node) const;
    NodePtr nodeAt(const QModelIndex &index) const;

    QModelIndex index(
        int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    void indexParents(const NodePtr &node, Node *parent);
    void pictureSettled(const QString &address);
    const std::vector<NodePtr> &childrenOf(const Node *node) const;
    int rowOf(const Node *node) const;
    void checkHandler(const NodePtr &node);
    void open(const Node *node);

    QPointer<ContactTreeView> m_tableView;
    ContactRows::RowDelegate *m_delegate;
    // Every node of the shown tree and its parent (null at the top).
    QHash<const Node *, Node *> m_parents;
    // Organisations clicked before they had rows to show: they open as
    // their teachers come, also after a failure asked again.
    QSet<const Node *> m_opening;
};

#pragma once

#include "core/GroupMemeberModel.h"

#include <QAbstractListModel>
#include <QColor>
#include <QStyledItemDelegate>
#include <functional>

class QListView;

// One row of the mention list: the member's nickname on one line, cut at
// the end when too long.
class MemMentionCellView : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(
        QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // The member's nickname, "未知" without a member, profile or nickname.
    static QString nameText(const GroupMemeberModel *viweModel);
};

// The chat's list of group members for @-mentions: one 30-point row per
// member; a click hands the member to memMentionCallBack and no row ever
// stays selected. The owner fills items.
//
// Main thread.
class MemMentionAdapter : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit MemMentionAdapter(QListView *tableView);

    std::function<void(const GroupMemeberModel &)> memMentionCallBack;
    QList<GroupMemeberModel> items;
    QListView *tableView() const { return m_tableView; }

    static constexpr int kRowHeight = 30;
    static QColor rowColor();

    // The items changed: the list shows them again.
    void reloadData();
    // The table asks to select a row (a click): the member goes to the
    // callback, the row is not selected.
    bool shouldSelectRow(int row);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QListView *m_tableView;
};

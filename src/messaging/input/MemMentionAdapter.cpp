/*
 * Shows group members as rows of text in a list view and reports the clicked one. The adapter is
 * the view's model and also installs the delegate that paints the rows: the delegate asks for the
 * display text, which data() builds from the member at that row. The owner changes items directly,
 * so the view learns of it only through reloadData().
 */
#include "messaging/input/MemMentionAdapter.h"

#include "app/helpers/ColorHelper.h"
#include "platform/im/V2TIMTypes.h"

#include <QListView>
#include <QPainter>

QString MemMentionCellView::nameText(const GroupMemeberModel *viweModel)
{
    if (!viweModel || !viweModel->userProfile || viweModel->userProfile->nickName.isEmpty())
        return QStringLiteral("未知");
    return viweModel->userProfile->nickName;
}

void MemMentionCellView::paint(
    QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    p->save();
    QFont font = option.font;
    font.setPixelSize(12);
    p->setFont(font);
    p->setPen(Qt::black);
    const QString name = index.data(Qt::DisplayRole).toString();
    p->drawText(option.rect, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(font).elidedText(name, Qt::ElideRight, option.rect.width()));
    p->restore();
}

QSize MemMentionCellView::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(option.rect.width(), MemMentionAdapter::kRowHeight);
}

MemMentionAdapter::MemMentionAdapter(QListView *tableView)
    : QAbstractListModel(tableView)
    , m_tableView(tableView)
{
    tableView->setSelectionMode(QAbstractItemView::NoSelection);
    tableView->setUniformItemSizes(true);
    QPalette pal = tableView->palette();
    pal.setColor(QPalette::Highlight, rowColor());
    tableView->setPalette(pal);
    tableView->setModel(this);
    tableView->setItemDelegate(new MemMentionCellView(tableView));
    // Clicks are handled through this signal because selection is switched off and no selection
    // change would report them.
    connect(tableView, &QListView::clicked, this,
        [this](const QModelIndex &index) { shouldSelectRow(index.row()); });
}

QColor MemMentionAdapter::rowColor()
{
    return ColorHelper::fromHexStringWithHex(QStringLiteral("#F6F6F6"), 1);
}

// A full reset makes the view ask for row count and data again; it has to follow each change to
// items.
void MemMentionAdapter::reloadData()
{
    beginResetModel();
    endResetModel();
}

bool MemMentionAdapter::shouldSelectRow(int row)
{
    // Rows outside the list are ignored, as is a click while no callback is set.
    if (row >= 0 && row < items.size() && memMentionCallBack)
        memMentionCallBack(items.at(row));
    return false;
}

int MemMentionAdapter::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the invisible root has rows, a member has none below it.
    return parent.isValid() ? 0 : int(items.size());
}

QVariant MemMentionAdapter::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= items.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return MemMentionCellView::nameText(&items.at(index.row()));
    if (role == Qt::SizeHintRole)
        return QSize(m_tableView->viewport()->width(), kRowHeight);
    return {};
}

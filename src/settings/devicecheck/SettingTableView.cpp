/*
 * Turns pairs of caption and value into rows of a plain list. SettingTableAdapter::setItems()
 * keeps the models and builds one list item with one SettingCellView for each. The cell copies the
 * texts into its labels, so new values show only after another setItems().
 */
#include "settings/devicecheck/SettingTableView.h"

#include <QVBoxLayout>

SettingSytemModel::SettingSytemModel(const QMap<QString, QString> &dictionary)
    : leftTitle(dictionary.value(QStringLiteral("left")))
    , rightTitle(dictionary.value(QStringLiteral("right")))
{
}

namespace {
TextLabel *rowLabel(QWidget *parent)
{
    auto *label = new TextLabel(parent);
    QFont f = label->font();
    f.setPixelSize(13);
    label->setFont(f);
    label->setTextColor(QColor(0x8A, 0x8A, 0x8A));
    return label;
}
} // namespace

SettingCellView::SettingCellView(QWidget *parent)
    : QWidget(parent)
    , leftTitleL(rowLabel(this))
    , rightDetailL(rowLabel(this))
{
    // The caption spans 10 to 160 and the value 210 to 490, which fits a list 500 wide.
    leftTitleL->setGeometry(10, 5, 150, SettingTableAdapter::kRowHeight - 5);
    rightDetailL->setGeometry(210, 5, 280, SettingTableAdapter::kRowHeight - 5);
    setViewModel(std::nullopt);
}

void SettingCellView::setViewModel(const std::optional<SettingSytemModel> &model)
{
    // Each side is judged by itself, so a model with only a caption still shows the placeholder
    // for its value.
    const bool hasLeft = model && !model->leftTitle.isEmpty();
    const bool hasRight = model && !model->rightTitle.isEmpty();
    leftTitleL->setText(hasLeft ? model->leftTitle : QStringLiteral("事实上司"));
    rightDetailL->setText(hasRight ? model->rightTitle : QStringLiteral("是的"));
}

SettingTableView::SettingTableView(QWidget *parent)
    : QWidget(parent)
    , tableView(new QListWidget(this))
{
    tableView->setSelectionMode(QAbstractItemView::NoSelection);
    tableView->setFocusPolicy(Qt::NoFocus);
    tableView->setFrameShape(QFrame::NoFrame);
    tableView->setStyleSheet(QStringLiteral("QListWidget { background: white; }"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tableView);
}

// The adapter is a child of the list it fills, so it is deleted along with it.
SettingTableAdapter::SettingTableAdapter(QListWidget *tableView)
    : QObject(tableView)
    , m_tableView(tableView)
{
}

void SettingTableAdapter::setItems(const QList<SettingSytemModel> &items)
{
    m_items = items;
    // Removes the old rows with their cells, so a pointer got from cell() must not be kept across
    // this call.
    m_tableView->clear();
    for (const SettingSytemModel &model : m_items) {
        auto *item = new QListWidgetItem(m_tableView);
        item->setSizeHint(QSize(0, kRowHeight));
        item->setFlags(Qt::ItemIsEnabled);
        auto *cell = new SettingCellView;
        cell->setViewModel(model);
        // The list takes ownership of the cell, which was made without a parent.
        m_tableView->setItemWidget(item, cell);
    }
}

SettingCellView *SettingTableAdapter::cell(int row) const
{
    // item() gives null for a row out of range, such as -1, and so does this method.
    QListWidgetItem *item = m_tableView->item(row);
    return item ? qobject_cast<SettingCellView *>(m_tableView->itemWidget(item)) : nullptr;
}

/*
 * Builds the step menu and keeps one item marked. Each button carries its tag as a property, by
 * which item() finds it. A click marks the item and then reports the tag through clickedAtIndex,
 * while selectItem() goes through the same mark() without reporting, so the page can move the mark
 * without being called back.
 */
#include "settings/devicecheck/SettingLeftView.h"

namespace {
const char *kTagProperty = "tag";
}

SettingLeftView::SettingLeftView(QWidget *parent)
    : QWidget(parent)
{
    // The size comes first: setupItems() takes the items' width from it.
    resize(140, 140);
    setupItems();
}

void SettingLeftView::setupItems()
{
    const QStringList titles {QStringLiteral("麦克风检测"), QStringLiteral("扬声器检测"),
        QStringLiteral("摄像头检测"), QStringLiteral("系统检测")};
    for (int tag = 0; tag < 4; ++tag) {
        auto *item = new QPushButton(titles.at(tag), this);
        item->setObjectName(QStringLiteral("stepItem%1").arg(tag));
        item->setProperty(kTagProperty, tag);
        item->setCheckable(true);
        item->setFocusPolicy(Qt::NoFocus);
        item->setCursor(Qt::PointingHandCursor);
        QFont f = item->font();
        f.setPixelSize(13);
        item->setFont(f);
        item->setStyleSheet(QStringLiteral(
            "QPushButton { background: #f7f7f7; color: gray; border: none; }"
            "QPushButton:checked { background: rgba(248, 84, 21, 0.3); color: gray; }"));
        // Tag 3 is the topmost item.
        item->setGeometry(0, 35 * (3 - tag), width(), 35);
        connect(item, &QPushButton::clicked, this, [this, item] { leftBtnAction(item); });
    }
    mark(item(3));
}

QPushButton *SettingLeftView::item(int tag) const
{
    for (QPushButton *b : findChildren<QPushButton *>(Qt::FindDirectChildrenOnly))
        if (b->property(kTagProperty).toInt() == tag)
            return b;
    return nullptr;
}

int SettingLeftView::selectedTag() const
{
    return selectBtn ? selectBtn->property(kTagProperty).toInt() : -1;
}

void SettingLeftView::mark(QPushButton *item)
{
    if (selectBtn)
        selectBtn->setChecked(false);
    selectBtn = item;
    // A click has already toggled the checkable button, so a second click on the marked item
    // arrives here with it unchecked. Checking it again restores the mark.
    if (item)
        item->setChecked(true);
}

void SettingLeftView::leftBtnAction(QPushButton *item)
{
    mark(item);
    if (clickedAtIndex)
        clickedAtIndex(item->property(kTagProperty).toInt());
}

void SettingLeftView::selectItem(int tag)
{
    if (QPushButton *found = item(tag))
        mark(found);
}

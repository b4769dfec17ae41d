#pragma once

#include "messaging/stickers/StickerItem.h"

#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <QStyledItemDelegate>
#include <functional>

class QListView;

// One cell of the sticker grid: the picture above its name (a 60 x 70
// item: 50 x 45 picture, 20-point name line).
class StickerCellView : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(
        QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override;
    // Where the picture and the name sit in an item's rectangle.
    static QRect iconRect(const QRect &item);
    static QRect nameRect(const QRect &item);
    // The first frame of a sticker's picture; null when there is none.
    static QImage stickerImage(const QString &baseName);
};

// The grid's source and delegate: the stickers in order, and the callback
// that gets the clicked one. Every click reports, also on the sticker
// already selected: the picker is reused, so its last choice stays
// selected.
//
// Main thread.
class StickerGridViewAdapter : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles { NameRole = Qt::UserRole + 1, ImageNameRole };

    explicit StickerGridViewAdapter(QListView *collectionView);

    std::function<void(const StickerItem &)> myClosure;
    QList<StickerItem> items;
    QListView *collectionV() const { return m_collectionV; }

    // The items changed: the grid shows them again.
    void reloadData();
    void didSelectItem(int item);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QListView *m_collectionV;
};

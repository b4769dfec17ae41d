/*
 * Supplies a list view with stickers and draws their cells. The adapter installs itself as the
 * view's model and a StickerCellView as its delegate; the view then calls paint, which reads the
 * names from data by role. The picture comes from StickerMovies, or from a cached first frame when
 * no movie gives one. A click goes through didSelectItem to myClosure. As items is a public field,
 * reloadData must follow every change to it.
 */
#include "messaging/stickers/StickerGridViewAdapter.h"

#include "app/helpers/ColorHelper.h"
#include "messaging/stickers/StickerMovies.h"

#include <QImageReader>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

QList<StickerItem> kvxStickerList()
{
    static const char *const table[][2] = {{"100分", "kvx-100"}, {"白眼", "kvx-hate"},
        {"表情", "kvx-emotion"}, {"哈哈", "kvx-haha"}, {"嗨", "kvx-hi"}, {"欢迎", "kvx-welcome"},
        {"记下来", "kvx-takedown"}, {"加油", "kvx-comeon"}, {"静静呆着", "kvx-silent"},
        {"举个例子", "kvx-example"}, {"开心", "kvx-happy"}, {"困", "kvx-tired"},
        {"嗯嗯", "kvx-enen"}, {"你好棒", "kvx-youAreGreat"}, {"欠教育", "kvx-needToBB"},
        {"送你花", "kvx-sendFlower"}, {"我爱学习", "kvx-iLoveStudy"}, {"谢谢", "kvx-thankyou"},
        {"辛苦了", "kvx-thanksForYourHelp"}, {"疑问", "kvx-doubt"}, {"拥抱", "kvx-embrace"},
        {"扎心", "kvx-heartBreak"}, {"重点来了", "kvx-keyPoint"}, {"yes-sir", "kvx-yesSir"}};
    // Each row becomes a list with a single pair, the shape that data reads through last(). The
    // order of the table is the order in the grid.
    QList<StickerItem> list;
    for (const auto &row : table)
        list.append(StickerItem {{QString::fromUtf8(row[0]), QString::fromUtf8(row[1])}});
    return list;
}

QRect StickerCellView::iconRect(const QRect &item)
{
    return QRect(item.left() + 5, item.top() + 5, item.width() - 10, item.height() - 25);
}

QRect StickerCellView::nameRect(const QRect &item)
{
    // QRect::bottom() is top + height - 1, hence the + 1: an item 70 high at y 0 has its bottom at
    // 69, so the name starts at 50, exactly where iconRect ends.
    return QRect(item.left(), item.bottom() + 1 - 20, item.width(), 20);
}

QImage StickerCellView::stickerImage(const QString &baseName)
{
    static QHash<QString, QImage> cache;
    auto it = cache.find(baseName);
    if (it == cache.end()) {
        QImageReader reader(QStringLiteral(":/gifs/%1.gif").arg(baseName));
        // A null image is cached too, so a missing or unreadable picture is tried only once.
        // Entries stay until the program ends.
        it = cache.insert(baseName, reader.canRead() ? reader.read() : QImage());
    }
    return *it;
}

void StickerCellView::paint(
    QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect item = option.rect;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QString baseName = index.data(StickerGridViewAdapter::ImageNameRole).toString();
    // The painted widget is passed along so that the movie's next frame repaints it. When the
    // painter draws on something other than a widget, the cast gives null and nothing is
    // registered.
    QImage image = StickerMovies::shared().frame(baseName, dynamic_cast<QWidget *>(p->device()));
    if (image.isNull())
        image = stickerImage(baseName);
    if (!image.isNull()) {
        const QRect area = iconRect(item);
        // A square picture of 240 x 240 in the 50 x 45 area becomes 45 x 45, moved right by 2
        // (half of 5, rounded down).
        const QSize shown = image.size().scaled(area.size(), Qt::KeepAspectRatio);
        const QRect target(area.left() + (area.width() - shown.width()) / 2,
            area.top() + (area.height() - shown.height()) / 2, shown.width(), shown.height());
        QPainterPath clip;
        clip.addRoundedRect(target, 20, 20);
        p->setClipPath(clip);
        p->drawImage(target, image);
        // The name lies outside the rounded clip and would not appear if the clip stayed on.
        p->setClipping(false);
    }
    QFont font;
    font.setPixelSize(12);
    p->setFont(font);
    p->setPen(ColorHelper::fromHexStringWithHex(QStringLiteral("#636366"), 1));
    p->drawText(
        nameRect(item), Qt::AlignCenter, index.data(StickerGridViewAdapter::NameRole).toString());
    p->restore();
}

QSize StickerCellView::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return QSize(60, 70);
}

StickerGridViewAdapter::StickerGridViewAdapter(QListView *collectionView)
    : QAbstractListModel(collectionView)
    , m_collectionV(collectionView)
{
    // setModel and setItemDelegate take no ownership; both objects live as long as the view
    // because it is their parent.
    collectionView->setModel(this);
    collectionView->setItemDelegate(new StickerCellView(collectionView));
    // clicked, not a selection change: a second click on the selected
    // sticker reports it too.
    connect(collectionView, &QListView::clicked, this,
        [this](const QModelIndex &index) { didSelectItem(index.row()); });
}

void StickerGridViewAdapter::reloadData()
{
    // The items have already been replaced by now; the reset makes the view drop its old indexes
    // and selection and ask for the row count again.
    beginResetModel();
    endResetModel();
}

void StickerGridViewAdapter::didSelectItem(int item)
{
    if (item < 0 || item >= items.size())
        return;
    if (myClosure)
        myClosure(items.at(item));
}

int StickerGridViewAdapter::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(items.size());
}

QVariant StickerGridViewAdapter::data(const QModelIndex &index, int role) const
{
    // An empty sticker answers no role at all, which keeps last() from being called on an empty
    // list.
    if (!index.isValid() || index.row() >= items.size() || items.at(index.row()).isEmpty())
        return {};
    const StickerItem &sticker = items.at(index.row());
    if (role == NameRole || role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return sticker.last().first;
    if (role == ImageNameRole)
        return sticker.last().second;
    if (role == Qt::SizeHintRole)
        return QSize(60, 70);
    return {};
}

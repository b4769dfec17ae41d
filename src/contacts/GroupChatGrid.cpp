/*
 * Shows group members as a wrapping grid of tiles. GroupInfoCollectionV configures and sizes the
 * list view, GroupChatGridAdapter serves `items` to it as a model, and TileDelegate paints each
 * tile from the adapter's roles. The owner of the adapter fills `items` and then calls
 * reloadItems; a press on a tile's "x" travels back through deleteMember to adapterDeleteCloure.
 * Tile measures and the delete rectangle live in the adapter and are used for both painting and
 * hit testing.
 */
#include "contacts/GroupChatGrid.h"

#include "contacts/RowIcons.h"
#include "contacts/StudentListViews.h"
#include "platform/im/V2TIMTypes.h"

#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QStyledItemDelegate>

namespace {

const QColor kOrange = QColor::fromRgbF(248 / 255.0, 84 / 255.0, 21 / 255.0);
const QColor kText(0x20, 0x20, 0x21);

// Paints one tile from the adapter's roles.
class TileDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return GroupChatGridAdapter::kTile;
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override
    {
        // Only the top-left corner of the option's rectangle is used, so the parts keep their
        // places even when the view hands over a larger cell.
        const QRect tile(option.rect.topLeft(), GroupChatGridAdapter::kTile);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect avatar(tile.x() + 5, tile.y(), 40, 40);
        const QPixmap pixmap = index.data(Qt::DecorationRole).value<QPixmap>();
        QPainterPath circle;
        circle.addEllipse(avatar);
        if (!pixmap.isNull()) {
            painter->setClipPath(circle);
            painter->drawPixmap(avatar, pixmap);
            // Clipping ends here, or the name and the corners of the "x" box would be cut off by
            // the circle.
            painter->setClipping(false);
        } else {
            painter->fillPath(circle, QColor(0xdd, 0xdd, 0xe0));
        }
        QFont font = option.font;
        font.setPixelSize(14);
        painter->setFont(font);
        painter->setPen(kText);
        // QRect::bottom() is the last row inside the rectangle, so one is added: the name starts
        // 40 below the tile's top and its 20 rows end at the tile's height of 60.
        const QRect name(tile.x(), avatar.bottom() + 1, tile.width(), 20);
        painter->drawText(name, Qt::AlignCenter | Qt::TextSingleLine,
            painter->fontMetrics().elidedText(
                index.data(Qt::DisplayRole).toString(), Qt::ElideRight, name.width()));
        // The same rectangle that the press handler tests, so the painted "x" and its clickable
        // area stay together.
        const QRect x = GroupChatGridAdapter::deleteButtonRect().translated(tile.topLeft());
        painter->fillRect(x, Qt::white);
        painter->setPen(kOrange);
        painter->drawText(x, Qt::AlignCenter, QStringLiteral("x"));
        if (index.data(GroupChatGridAdapter::ownerRole).toBool()) {
            // The tag runs from 30 to 55 across a tile 50 wide, 5 into the gap on the right. Down
            // the tile it takes 5 to 20, clear of the "x", which starts at 25.
            const QRect tag(tile.right() + 1 + 5 - 25, tile.y() + 5, 25, 15);
            painter->setPen(Qt::NoPen);
            painter->setBrush(QColor(0xff, 0xef, 0xe9));
            painter->drawRoundedRect(tag, 3, 3);
            font.setPixelSize(10);
            painter->setFont(font);
            painter->setPen(kOrange);
            painter->drawText(tag, Qt::AlignCenter, QStringLiteral("群主"));
        }
        painter->restore();
    }
};

} // namespace

// The list is created in the initialiser list because setupUI dereferences it; it has no parent
// until setupUI gives it one.
GroupInfoCollectionV::GroupInfoCollectionV(QWidget *parent)
    : BaseView(parent)
    , m_collectV(new ContactListView)
{
    build();
}

void GroupInfoCollectionV::setupUI()
{
    m_collectV->setParent(this);
    m_collectV->setViewMode(QListView::IconMode);
    m_collectV->setFlow(QListView::LeftToRight);
    m_collectV->setWrapping(true);
    m_collectV->setResizeMode(QListView::Adjust);
    m_collectV->setMovement(QListView::Static);
    m_collectV->setSpacing(0);
    // The cell is the tile plus its gaps, 62 × 70. At a width of 332 five cells take 310, and a
    // sixth would need 372.
    m_collectV->setGridSize(QSize(50 + 12, 60 + 10));
    m_collectV->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_collectV->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette pal = m_collectV->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    m_collectV->setPalette(pal);
    m_collectV->setGeometry(rect());
    // Changing a widget's parent hides it, so it has to be shown explicitly.
    m_collectV->show();
}

void GroupInfoCollectionV::resizeEvent(QResizeEvent *)
{
    m_collectV->setGeometry(rect());
}

GroupChatGridAdapter::GroupChatGridAdapter(ContactListView *collectionV)
    : QAbstractListModel(collectionV)
    , m_collectionV(collectionV)
{
    collectionV->setModel(this);
    collectionV->setItemDelegate(new TileDelegate(this));
    // Returns true only for a press on the "x". A press at (35, 30) in the tile is inside its
    // rectangle; one at (10, 10) is not, and returns false.
    collectionV->hits.press = [this](const QModelIndex &index, const QPoint &inTile) {
        if (!deleteButtonRect().contains(inTile))
            return false;
        deleteMember(index.row());
        return true;
    };
    // Choosing a tile does nothing.
    collectionV->hits.select = [](const QModelIndex &) {};
    connect(&contactPictures(), &RowPictures::settled, this, &GroupChatGridAdapter::pictureSettled);
}

QRect GroupChatGridAdapter::deleteButtonRect()
{
    // On the avatar's bottom-right corner.
    return QRect(5 + 40 - 15, 40 - 15, 15, 15);
}

void GroupChatGridAdapter::reloadItems()
{
    const auto owner = std::find_if(
        items.begin(), items.end(), [](const GroupMemeberModel &m) { return m.isGroupOwer; });
    // Rotating, unlike swapping, keeps the others in order: A, B, owner, C becomes owner, A, B, C.
    // With no owner, or the owner already first, nothing moves.
    if (owner != items.end() && owner != items.begin())
        std::rotate(items.begin(), owner, owner + 1);
    beginResetModel();
    endResetModel();
}

// Removes nothing itself: the tile stays until `items` is changed and reloadItems is called. Rows
// out of range and members without a user id are ignored.
void GroupChatGridAdapter::deleteMember(int row)
{
    if (row < 0 || row >= items.size())
        return;
    const GroupMemeberModel &m = items.at(row);
    if (!m.userProfile || m.userProfile->userID.isEmpty())
        return;
    if (adapterDeleteCloure)
        adapterDeleteCloure(m.userProfile->userID);
}

QString GroupChatGridAdapter::nameFor(const GroupMemeberModel &member)
{
    if (!member.userProfile)
        return QStringLiteral("未知");
    if (!member.userProfile->nickName.isEmpty())
        return member.userProfile->nickName;
    if (!member.userProfile->userID.isEmpty())
        return member.userProfile->userID;
    return QStringLiteral("未知");
}

QString GroupChatGridAdapter::avatarNameFor(const GroupMemeberModel &member)
{
    if (!member.userProfile || !contactPictures().accepts(member.userProfile->faceURL))
        return QStringLiteral("avatarDefault");
    // The size 40 matches the one data() passes to rowIcon and the avatar's side in the delegate;
    // change them together.
    const RowPictures::Picture p = contactPictures().picture(member.userProfile->faceURL, 40);
    return p.state == RowPictures::State::loaded ? QStringLiteral("picture")
                                                 : QStringLiteral("avatarDefault");
}

int GroupChatGridAdapter::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(items.size());
}

QVariant GroupChatGridAdapter::data(const QModelIndex &index, int role) const
{
    // An invalid index has row -1 and is turned away here too.
    if (index.row() < 0 || index.row() >= items.size())
        return QVariant();
    const GroupMemeberModel &m = items.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return nameFor(m);
    case Qt::DecorationRole:
        return rowIcon(avatarNameFor(m), m.userProfile ? m.userProfile->faceURL : QString(), 40);
    case Qt::SizeHintRole:
        return kTile;
    case ownerRole:
        return m.isGroupOwer;
    case avatarNameRole:
        return avatarNameFor(m);
    default:
        return QVariant();
    }
}

void GroupChatGridAdapter::pictureSettled(const QString &address)
{
    // The loop runs through all rows, since several members may share one picture address. The
    // signal makes the view ask data() again, which then finds the picture's new state.
    for (int row = 0; row < items.size(); ++row) {
        const auto &p = items.at(row).userProfile;
        if (p && p->faceURL == address)
            emit dataChanged(index(row), index(row), {Qt::DecorationRole});
    }
}

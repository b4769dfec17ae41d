/*
 * Supplies the rows of two lists, class groups and the members of one group, from a shared layout
 * with a square icon followed by a name. Group rows have a fixed icon, while member rows pick
 * theirs by the state of the member's picture.
 */
#include "contacts/ClassGroupAdapter.h"

#include "app/helpers/ColorHelper.h"
#include "contacts/ContactRows.h"
#include "contacts/RowIcons.h"

namespace {

ContactRows::Layout classRowLayout(int width, int height, int radius)
{
    ContactRows::Layout l;
    l.height = height;
    // The icon has 11 above and below it: a height of 64 gives a side of 42 and a title at x 63, a
    // height of 46 gives 24 and 45. The title ends 10 before the trailing edge.
    const int side = height - 22;
    l.icon = QRect(11, 11, side, side);
    l.iconRadius = radius;
    l.title = QRect(11 + side + 10, 0, qMax(0, width - side - 31), height);
    l.titleColor = ColorHelper::fromHexStringWithHex(QStringLiteral("#202021"));
    l.titleSize = 12;
    return l;
}

} // namespace

ClassGroupAdapter::ClassGroupAdapter(ContactListView *tableView)
    : ContactListAdapter(
        tableView, [](int width) { return classRowLayout(width, 64, 0); }, Reports::everyClick)
{
}

QVariant ClassGroupAdapter::data(const QModelIndex &index, int role) const
{
    const ClassGroupModelPtr g = items.value(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return g && g->name ? *g->name : QStringLiteral("未知");
    case ContactRows::iconNameRole:
        return QStringLiteral("ic_banji");
    case Qt::DecorationRole:
        return contactImage(QStringLiteral("ic_banji"));
    case ContactRows::recordRole:
        return QVariant::fromValue(g);
    default:
        return QVariant();
    }
}

ClassGroupInfoAdpter::ClassGroupInfoAdpter(ContactListView *tableView)
    : ContactListAdapter(
        tableView, [](int width) { return classRowLayout(width, 46, 12); }, Reports::newRow)
{
    repaintOnPictures();
}

QString ClassGroupInfoAdpter::iconNameFor(const ClassMemberPtr &m)
{
    // The order matters: the member and its optional address are checked before the address is
    // read. An accepted picture in a state other than loaded shows as "bg_image".
    if (!m || !m->headImageUrl || !contactPictures().accepts(*m->headImageUrl))
        return QStringLiteral("ic_banji");
    const RowPictures::Picture p = contactPictures().picture(*m->headImageUrl, 24);
    return p.state == RowPictures::State::loaded ? QStringLiteral("picture")
                                                 : QStringLiteral("bg_image");
}

QVariant ClassGroupInfoAdpter::data(const QModelIndex &index, int role) const
{
    const ClassMemberPtr m = items.value(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return m ? m->rowText() : QString();
    case ContactRows::iconNameRole:
        return iconNameFor(m);
    case ContactRows::recordRole:
        return QVariant::fromValue(m);
    case Qt::DecorationRole:
        // 24 is also the size iconNameFor asks for and the icon's side at a row height of 46;
        // change them together.
        return rowIcon(iconNameFor(m), m ? m->headImageUrl.value_or(QString()) : QString(), 24);
    default:
        return QVariant();
    }
}

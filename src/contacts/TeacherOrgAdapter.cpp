/*
 * Serves a tree of Node objects to a ContactTreeView as a one-column Qt item model. Each index
 * carries a raw Node pointer, and m_parents, rebuilt by reloadData and extended by appendChildren,
 * supplies the upward link that Qt asks for. A selection is remembered in seletItem and handed to
 * myClosure; children that turn up later are put under that node, which then opens if it was
 * waiting. Presses on a row's check box take a separate path that flips the node and reports
 * through teachersChecked.
 */
#include "contacts/TeacherOrgAdapter.h"

#include "app/helpers/ColorHelper.h"
#include "contacts/ContactRows.h"
#include "contacts/RowIcons.h"
#include "contacts/StudentListViews.h"

namespace {

// Shared by the row delegate and the press test in the constructor, so the box that is drawn and
// the box that reacts stay the same. At width 300 the box spans x 275 to 289; below width 50 the
// title shrinks to zero instead of going negative.
ContactRows::Layout treeRowLayout(int width)
{
    ContactRows::Layout l;
    l.height = 40;
    l.icon = QRect(10, 10, 20, 20);
    l.iconRadius = 0;
    l.title = QRect(40, 10, qMax(0, width - 50), 20);
    l.check = QRect(width - 25, 10, 15, 15);
    l.titleColor = ColorHelper::fromHexStringWithHex(QStringLiteral("#202021"));
    return l;
}

const std::vector<NodePtr> kNone;

} // namespace

TeacherOrgAdapter::TeacherOrgAdapter(ContactTreeView *tableView)
    : QAbstractItemModel(tableView)
    , m_tableView(tableView)
    , m_delegate(new ContactRows::RowDelegate(treeRowLayout, this))
{
    tableView->setModel(this);
    tableView->setItemDelegate(m_delegate);
    // True is returned for a press inside the box even when the node is btnNotEnabled and
    // rightBtnAction leaves it unchanged. The point must be relative to the row's own corner, as
    // the layout starts at 0,0.
    tableView->hits.press = [this](const QModelIndex &index, const QPoint &inRow) {
        const NodePtr node = nodeAt(index);
        if (!node || !node->hasRightBtn || !m_tableView)
            return false;
        const QRect row = m_tableView->visualRect(index);
        if (!treeRowLayout(row.width()).check.contains(inRow))
            return false;
        rightBtnAction(node);
        return true;
    };
    tableView->hits.select
        = [this](const QModelIndex &index) { outlineViewShouldSelectItem(nodeAt(index)); };
    connect(&contactPictures(), &RowPictures::settled, this, &TeacherOrgAdapter::pictureSettled);
}

// Records the node and its whole subtree; a top-level node maps to null. The keys are raw pointers
// that pictureSettled reads through, so a change to items has to be followed by reloadData.
void TeacherOrgAdapter::indexParents(const NodePtr &node, Node *parent)
{
    if (!node)
        return;
    m_parents.insert(node.get(), parent);
    for (const NodePtr &child : node->children)
        indexParents(child, node.get());
}

void TeacherOrgAdapter::reloadData()
{
    beginResetModel();
    m_parents.clear();
    // Nodes waiting to open are forgotten too, since their pointers may belong to the replaced
    // tree.
    m_opening.clear();
    for (const NodePtr &node : items)
        indexParents(node, nullptr);
    endResetModel();
}

void TeacherOrgAdapter::appendChildren(const std::vector<NodePtr> &nodes)
{
    if (!seletItem || !appendChildren(nodes, seletItem)) {
        // Nothing to put them under: the outline is shown afresh all the same.
        reloadData();
    }
}

// False means the parent is not in the indexed tree and nothing was changed; the one-argument
// overload then resets the model.
bool TeacherOrgAdapter::appendChildren(const std::vector<NodePtr> &nodes, const NodePtr &parent)
{
    if (!parent || !m_parents.contains(parent.get()))
        return false;
    const QModelIndex at = indexOf(parent);
    // An empty range may not be announced to Qt, so an empty reply skips the insertion. With 3
    // children present and 2 arriving, rows 3 to 4 are announced before the vector grows.
    if (!nodes.empty()) {
        const int first = int(parent->children.size());
        beginInsertRows(at, first, first + int(nodes.size()) - 1);
        for (const NodePtr &node : nodes) {
            parent->children.push_back(node);
            indexParents(node, parent.get());
        }
        endInsertRows();
    }
    // Set for an empty reply as well, so a later selection no longer marks this node as waiting.
    parent->fetched = true;
    // The parent's own row changes as well: its first children turn its font bold.
    emit dataChanged(at, at);
    if (m_opening.remove(parent.get()))
        open(parent.get());
    return true;
}

void TeacherOrgAdapter::open(const Node *node)
{
    const int row = rowOf(node);
    if (m_tableView && row >= 0 && !node->children.empty())
        m_tableView->expand(createIndex(row, 0, const_cast<Node *>(node)));
}

// seletItem and m_opening are set before myClosure runs, so a closure that calls appendChildren at
// once finds both in place.
void TeacherOrgAdapter::outlineViewShouldSelectItem(const NodePtr &node)
{
    if (!node)
        return;
    seletItem = node;
    if (!node->finalDot) {
        if (node->children.empty() && !node->fetched)
            m_opening.insert(node.get());
        open(node.get());
    }
    if (myClosure)
        myClosure(node);
}

void TeacherOrgAdapter::rightBtnAction(const NodePtr &node)
{
    if (!node || !node->hasRightBtn || node->btnNotEnabled)
        return;
    node->rightChecked = !node->rightChecked;
    checkHandler(node);
}

void TeacherOrgAdapter::checkHandler(const NodePtr &node)
{
    // The same ID can sit at top level and deeper in the tree, so the new state is copied to
    // matching top-level nodes. Empty IDs are left out, as they would match one another.
    if (!node->ID.isEmpty()) {
        for (const NodePtr &top : items)
            if (top && top->ID == node->ID)
                top->rightChecked = node->rightChecked;
    }
    // Every shown box is redrawn.
    if (m_tableView)
        m_tableView->viewport()->update();
    if (teachersChecked)
        teachersChecked(node);
}

QString TeacherOrgAdapter::iconNameFor(const NodePtr &node)
{
    // The tree's one icon stands for every row without a picture of its
    // own: organisations, and teachers without (or before) their picture.
    if (!node || !node->finalDot || node->headImageUrl.size() < 4)
        return QStringLiteral("organization");
    const RowPictures::Picture p = contactPictures().picture(node->headImageUrl, 20);
    return p.state == RowPictures::State::loaded ? QStringLiteral("picture")
                                                 : QStringLiteral("organization");
}

QString TeacherOrgAdapter::checkImageFor(const NodePtr &node)
{
    if (!node || !node->hasRightBtn)
        return QString();
    // Tested before rightChecked, so a disabled box shows this image whatever its checked state.
    if (node->btnNotEnabled)
        return QStringLiteral("checkExisted");
    return node->rightChecked ? QStringLiteral("savePwd") : QStringLiteral("unsavePwd");
}

const std::vector<NodePtr> &TeacherOrgAdapter::childrenOf(const Node *node) const
{
    return node ? node->children : items;
}

// A node missing from m_parents is looked for among the top-level items, and -1 is returned if it
// isn't there.
int TeacherOrgAdapter::rowOf(const Node *node) const
{
    const std::vector<NodePtr> &siblings = childrenOf(m_parents.value(node));
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == node)
            return int(i);
    return -1;
}

QModelIndex TeacherOrgAdapter::indexOf(const NodePtr &node) const
{
    if (!node || !m_parents.contains(node.get()))
        return QModelIndex();
    const int row = rowOf(node.get());
    return row < 0 ? QModelIndex() : createIndex(row, 0, node.get());
}

NodePtr TeacherOrgAdapter::nodeAt(const QModelIndex &index) const
{
    if (!index.isValid())
        return nullptr;
    const Node *node = static_cast<const Node *>(index.internalPointer());
    // The stored pointer serves only as a lookup key here; the shared pointer returned comes from
    // the sibling list at the index's row.
    const std::vector<NodePtr> &siblings = childrenOf(m_parents.value(node));
    if (index.row() < 0 || size_t(index.row()) >= siblings.size())
        return nullptr;
    return siblings[size_t(index.row())];
}

QModelIndex TeacherOrgAdapter::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return QModelIndex();
    const Node *owner
        = parent.isValid() ? static_cast<const Node *>(parent.internalPointer()) : nullptr;
    const std::vector<NodePtr> &children = childrenOf(owner);
    if (size_t(row) >= children.size())
        return QModelIndex();
    return createIndex(row, 0, children[size_t(row)].get());
}

QModelIndex TeacherOrgAdapter::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return QModelIndex();
    Node *parent = m_parents.value(static_cast<const Node *>(child.internalPointer()));
    if (!parent)
        return QModelIndex();
    const int row = rowOf(parent);
    return row < 0 ? QModelIndex() : createIndex(row, 0, parent);
}

int TeacherOrgAdapter::rowCount(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return 0;
    const Node *owner
        = parent.isValid() ? static_cast<const Node *>(parent.internalPointer()) : nullptr;
    return int(childrenOf(owner).size());
}

int TeacherOrgAdapter::columnCount(const QModelIndex &) const
{
    return 1;
}

// An organisation whose children have not arrived counts as having none, so opening it goes
// through selection and m_opening.
bool TeacherOrgAdapter::hasChildren(const QModelIndex &parent) const
{
    return rowCount(parent) > 0;
}

QVariant TeacherOrgAdapter::data(const QModelIndex &index, int role) const
{
    const NodePtr node = nodeAt(index);
    switch (role) {
    case Qt::DisplayRole:
        return node ? node->name : QString();
    case ContactRows::iconNameRole:
        return iconNameFor(node);
    case ContactRows::checkImageRole:
        return checkImageFor(node);
    case ContactRows::recordRole:
        return QVariant::fromValue(node);
    case Qt::DecorationRole:
        return rowIcon(iconNameFor(node), node ? node->headImageUrl : QString(), 20);
    case Qt::FontRole:
        if (node && !node->children.empty()) {
            // Organisations with children are group rows.
            QFont font;
            font.setBold(true);
            return font;
        }
        return QVariant();
    default:
        return QVariant();
    }
}

// The scan doesn't stop at the first match, because several teachers may share one picture
// address.
void TeacherOrgAdapter::pictureSettled(const QString &address)
{
    for (auto it = m_parents.cbegin(); it != m_parents.cend(); ++it) {
        const Node *node = it.key();
        if (node->finalDot && node->headImageUrl == address) {
            const int row = rowOf(node);
            if (row >= 0) {
                const QModelIndex at = createIndex(row, 0, const_cast<Node *>(node));
                emit dataChanged(at, at, {Qt::DecorationRole});
            }
        }
    }
}

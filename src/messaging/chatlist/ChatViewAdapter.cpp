/*
 * Feeds the chat list with rows, paints them through ChatRowDelegate and turns clicks into calls
 * on the owner. A change to the rows goes through the model signals first, then the time-row
 * flags, then the header's section heights, and last the scroll position; each step relies on the
 * one before. Beside the rows runs imageElemArr, the numbered list of pictures for the preview,
 * which is kept in step with them. Views are shared between rows of the same kind, and the last
 * row pressed is remembered in seletItem for the preview.
 */
#include "messaging/chatlist/ChatViewAdapter.h"

#include "app/helpers/RowPictures.h"
#include "app/shell/Global.h"
#include "core/NotificationCenter.h"
#include "core/NotificationNames.h"
#include "messaging/chatlist/ChatImageBubbleView.h"
#include "messaging/chatlist/ChatSystemMsgCellView.h"

#include <QDebug>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QStyledItemDelegate>
#include <cmath>

// Paints every row of the chat list and hit-tests the avatar.
class ChatRowDelegate : public QStyledItemDelegate
{
public:
    explicit ChatRowDelegate(ChatViewAdapter *adapter)
        : QStyledItemDelegate(adapter)
        , m_adapter(adapter)
    {
        // Rows painted before their avatar was ready show the fallback; the repaint makes them ask
        // again.
        connect(&m_avatars, &RowPictures::settled, this, [this] {
            if (ResposeMenuTable *table = m_adapter->tableView())
                table->viewport()->update();
        });
    }

    // A group notice has no bubble or avatar and is painted apart from the cell views. Painting it
    // also reports it as shown, which groupTipsShown limits so that repaints do not repeat the
    // report.
    void paint(
        QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int row = index.row();
        const ChatlistModelPtr model = m_adapter->items().value(row);
        if (model && !model->isCustomSysMsg
            && std::holds_alternative<V2TIMGroupTipsElem>(model->timElem)) {
            ChatSystemMsgCellView::paint(
                *p, option.rect, ChatSystemMsgCellView::showTips(model->timElem));
            m_adapter->groupTipsShown(row);
            return;
        }
        if (ChatListCellView *view = m_adapter->makeRowView(row))
            view->paint(*p, option.rect, model.get(), avatarFor(model.get()));
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        return QSize(1, m_adapter->rowHeight(index.row()));
    }

    // A press of any button remembers the row, and a right press on a picture opens its menu. The
    // left release does the rest, trying the avatar, then a card's button, then the picture. True
    // means the event was used up here.
    bool editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
        const QModelIndex &index) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            m_adapter->shouldSelectRow(index.row());
            auto *press = static_cast<QMouseEvent *>(event);
            if (press->button() == Qt::RightButton) {
                if (QMenu *menu = m_adapter->pictureMenu(index.row())) {
                    menu->popup(press->globalPosition().toPoint());
                    return true;
                }
            }
            return false;
        }
        if (event->type() != QEvent::MouseButtonRelease)
            return false;
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        const int row = index.row();
        const ChatlistModelPtr model = m_adapter->items().value(row);
        ChatListCellView *view = m_adapter->makeRowView(row);
        if (!view)
            return false;
        const ChatListCellView::Layout l = view->layout(option.rect, model.get());
        if (l.icon.contains(mouse->position().toPoint())) {
            m_adapter->chatCellDidClickIcon(model, view->direction, l.icon);
            return true;
        }
        if (m_adapter->clickCardButton(row, option.rect, mouse->position().toPoint()))
            return true;
        const auto *picture = model ? std::get_if<V2TIMImageElem>(&model->timElem) : nullptr;
        if (picture && l.bubble.contains(mouse->position().toPoint())) {
            // The preview finds its picture through the remembered row. The press may have landed
            // on another row, so the row is set again for the one released on.
            m_adapter->shouldSelectRow(row);
            m_adapter->chatCellDidClickImage(*picture);
            return true;
        }
        return false;
    }

private:
    // The default picture stands in while the address is missing or empty, or while its image is
    // still null.
    QImage avatarFor(const ChatlistModel *model) const
    {
        static const QImage fallback(QStringLiteral(":/images/avatarDefault.png"));
        const std::optional<QString> address
            = model ? ChatViewAdapter::avatarAddress(*model) : std::nullopt;
        if (!address || address->isEmpty())
            return fallback;
        const QImage loaded = m_avatars.image(*address);
        return loaded.isNull() ? fallback : loaded;
    }

    ChatViewAdapter *m_adapter;
    mutable RowPictures m_avatars {RowPictures::Addresses::absolute};
};

ChatViewAdapter::ChatViewAdapter(ResposeMenuTable *tableView, bool isInRoom)
    : QAbstractListModel(tableView)
    , isInRoom(isInRoom)
    , m_tableView(tableView)
    , m_delegate(new ChatRowDelegate(this))
{
    tableView->setSelectionMode(QAbstractItemView::NoSelection);
    tableView->setModel(this);
    tableView->setItemDelegate(m_delegate);
    tableView->setMouseTracking(false);
    // Fixed sections are neither dragged by the user nor fitted to contents, so the heights given
    // by applyHeights stand.
    tableView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tableView->verticalHeader()->setMinimumSectionSize(0);
    connect(tableView->verticalScrollBar(), &QScrollBar::valueChanged, this,
        &ChatViewAdapter::forgetTipsOutOfView);
    // Shown at its newest message, the list stays there while its rows take
    // their heights (the table lays them out later); a move away ends that.
    QScrollBar *bar = tableView->verticalScrollBar();
    // Growing rows raise the maximum but leave the value where it was, which would drift the list
    // off its end. Following the maximum here keeps the newest message in view.
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int max) {
        if (m_atEnd)
            bar->setValue(max);
    });
    // Reaching the bottom by hand does not set the flag again; scrollToEnd does that.
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
        if (value < bar->maximum())
            m_atEnd = false;
    });
    // A new avatar of the teacher: her own rows take it at once.
    NotificationCenter::defaultCenter().addObserver(
        this, NotificationNames::updateUserIconFinish, [this](const Notification &n) {
            const QString address = n.object.toString();
            if (address.isEmpty())
                return;
            // Stored before the repaint, because avatarAddress reads it for each of the teacher's
            // rows while they are painted.
            Global::shared().iconURL = address;
            if (m_tableView)
                m_tableView->viewport()->update();
        });
}

ChatViewAdapter::~ChatViewAdapter() = default;

std::optional<QString> ChatViewAdapter::avatarAddress(const ChatlistModel &row)
{
    // The teacher's own rows show her avatar as it is now, not as it was when
    // each message was sent.
    const std::optional<QString> &own = Global::shared().iconURL;
    // Until an address is known, her rows fall back to the one stored with the message.
    if (row.direction == ChatMsgDirection::senderDirection && own && !own->isEmpty())
        return own;
    return row.faceUrl;
}

int ChatViewAdapter::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant ChatViewAdapter::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    if (role == Qt::SizeHintRole)
        return QSize(1, rowHeight(index.row()));
    if (role == Qt::AccessibleTextRole || role == Qt::DisplayRole) {
        const ChatlistModelPtr &row = m_items.at(index.row());
        if (!row)
            return QString();
        if (std::holds_alternative<V2TIMGroupTipsElem>(row->timElem))
            return ChatSystemMsgCellView::showTips(row->timElem);
        if (const auto *text = std::get_if<V2TIMTextElem>(&row->timElem))
            return text->text;
        return QString();
    }
    return {};
}

// The word that stands for a custom message in its row key. A mention gets a word of its own,
// other types keep theirs, and data without a readable type gives an empty word.
QString ChatViewAdapter::customTypeSuffix(const QByteArray &data)
{
    const std::optional<QString> type = ChatListCellView::customMessageType(data);
    if (!type)
        return {};
    if (*type == QStringLiteral("member_mentioned"))
        return QStringLiteral("cloud_group_at_msg");
    return *type;
}

// Rows with equal keys share one view in makeRowView, so a kind of content that needs its own
// bubble needs its own key. A text in the sender direction gives "DirectionRecvText"; without an
// element the key ends after the direction. A missing direction gets the same key as a received
// row, matching the direction makeRowView then sets.
QString ChatViewAdapter::rowIdentifier(
    std::optional<ChatMsgDirection> direction, const V2TIMElem *elem)
{
    QString id = QStringLiteral("Direction");
    id += direction == ChatMsgDirection::senderDirection ? QStringLiteral("Recv")
                                                         : QStringLiteral("Send");
    if (!elem)
        return id;
    if (std::holds_alternative<V2TIMTextElem>(*elem))
        id += QStringLiteral("Text");
    else if (std::holds_alternative<V2TIMImageElem>(*elem))
        id += QStringLiteral("Image");
    else if (const auto *custom = std::get_if<V2TIMCustomElem>(elem)) {
        const QString word = customTypeSuffix(custom->data);
        id += word.isEmpty() ? QStringLiteral("未知") : word;
    } else if (std::holds_alternative<V2TIMFaceElem>(*elem))
        id += QStringLiteral("FaceElem");
    else if (std::holds_alternative<V2TIMFileElem>(*elem))
        id += QStringLiteral("FileElem");
    else if (std::holds_alternative<V2TIMGroupTipsElem>(*elem))
        id += QStringLiteral("CustomSysElem");
    return id;
}

// The height the header section gets. The measured rowheight is cut by 20 in a one-to-one chat and
// by 15 when no time row shows: 120 becomes 100, then 85. The absolute value keeps a tiny
// rowheight from turning negative, and rounding up keeps a fraction of a point from being cut off.
// A null model gets 100, a row out of range 60.
int ChatViewAdapter::rowHeight(int row) const
{
    if (row < 0 || row >= m_items.size())
        return 60;
    const ChatlistModelPtr &model = m_items.at(row);
    if (!model)
        return 100;
    double height = model->rowheight;
    if (model->isC2C)
        height = std::abs(height - 20);
    if (!model->haveTimeTips)
        height = std::abs(height - 15);
    return int(std::ceil(height));
}

// Views are built on first need and kept in m_rowViews, which owns them; callers must not delete
// the pointer. Since many rows share a view, nothing belonging to one message may be stored in it.
// The model is handed over with each paint, layout or click instead.
ChatListCellView *ChatViewAdapter::makeRowView(int row)
{
    if (row < 0 || row >= m_items.size())
        return nullptr;
    const ChatlistModelPtr &model = m_items.at(row);
    // An empty element is treated like none at all, so it adds nothing to the key and setupUI gets
    // a null pointer.
    const V2TIMElem *elem = model && !std::holds_alternative<std::monostate>(model->timElem)
        ? &model->timElem
        : nullptr;
    const std::optional<ChatMsgDirection> direction
        = model ? model->direction : std::optional<ChatMsgDirection>();
    const QString id = rowIdentifier(direction, elem);
    // A reference to the slot in the map, so the assignment below stores the new view there.
    std::shared_ptr<ChatListCellView> &view = m_rowViews[id];
    if (!view) {
        view = std::make_shared<ChatListCellView>();
        // Set before setupUI and not touched later, since a kept view is handed out as it is.
        // isInRoom must therefore be right before the first row is asked for.
        view->direction = direction == ChatMsgDirection::senderDirection
            ? ChatMsgDirection::senderDirection
            : ChatMsgDirection::receiverDirection;
        view->inClassRoom = isInRoom;
        view->setupUI(elem);
    }
    return view.get();
}

// Called from each paint of a notice, but hands a notice on once until it is forgotten. Without a
// delegate nothing is marked, so the notice can still be reported after one is set.
void ChatViewAdapter::groupTipsShown(int row)
{
    const ChatlistModelPtr model = m_items.value(row);
    if (!model || !delegate || m_shownTips.contains(model.get()))
        return;
    // Marked before the call, so a repaint set off by the delegate does not report the notice a
    // second time.
    m_shownTips.insert(model.get());
    delegate->chatAdapterDidShowGroupTips(model->curMsg);
}

void ChatViewAdapter::forgetTipsOutOfView()
{
    if (m_shownTips.isEmpty() || !m_tableView)
        return;
    // A notice scrolled out of the list is handed on again when it comes
    // back into view.
    const QRect visible = m_tableView->viewport()->rect();
    // rowAt gives -1 where no row lies, as below the last row of a short list. The range then
    // reaches to the list's own end, so notices in view are not forgotten by mistake.
    int first = m_tableView->rowAt(visible.top());
    int last = m_tableView->rowAt(visible.bottom());
    if (first < 0)
        first = 0;
    if (last < 0)
        last = int(m_items.size()) - 1;
    QSet<const ChatlistModel *> stillShown;
    for (int row = first; row <= last && row < m_items.size(); ++row) {
        const ChatlistModel *model = m_items.at(row).get();
        if (model && m_shownTips.contains(model))
            stillShown.insert(model);
    }
    m_shownTips = stillShown;
}

// Keeps the row's model for previewSelectedImage; a row out of range clears it. The result is
// false because the list shows no selection.
bool ChatViewAdapter::shouldSelectRow(int row)
{
    seletItem = m_items.value(row);
    return false;
}

// Works on rows from `from` up to but not including `to`. Row 0 is left alone, having no row above
// to compare with. Whoever moves or inserts a row must include the row after it, whose flag
// depends on the time above. Rows whose flag flipped are added to `changed`, as their height
// changes too.
void ChatViewAdapter::computeTimeTips(int from, int to, QList<int> *changed)
{
    for (int i = std::max(1, from); i < std::min(to, int(m_items.size())); ++i) {
        const ChatlistModelPtr &model = m_items.at(i);
        if (!model)
            continue;
        const ChatlistModelPtr &above = m_items.at(i - 1);
        // Must be stored before updateTimeTips. A null row above counts as having no time.
        model->previousReceiverTime = above ? above->receiveTime : std::nullopt;
        const bool before = model->haveTimeTips;
        model->updateTimeTips();
        if (changed && before != model->haveTimeTips)
            changed->append(i);
    }
}

// Covers `from` up to but not including `to`. The header has sections for new rows once the model
// has announced them, so call this after endInsertRows or endResetModel, and after
// computeTimeTips, because rowHeight reads its flag.
void ChatViewAdapter::applyHeights(int from, int to)
{
    if (!m_tableView)
        return;
    QHeaderView *header = m_tableView->verticalHeader();
    // One update for the batch: a resize with updates on re-sums every row.
    const bool updates = header->updatesEnabled();
    header->setUpdatesEnabled(false);
    for (int i = from; i < to; ++i)
        header->resizeSection(i, rowHeight(i));
    // Puts back the earlier state instead of plain true, so a caller that had updates off keeps
    // them off.
    header->setUpdatesEnabled(updates);
}

void ChatViewAdapter::scrollToEnd()
{
    if (!m_tableView)
        return;
    m_tableView->scrollToBottom();
    // Set after the scroll, because value changes on the way to the bottom would clear it again.
    m_atEnd = true;
}

// Replaces all rows and ends at the newest message. It leaves imageElemArr alone, so callers that
// change the messages must rebuild that list themselves.
void ChatViewAdapter::reloadItems(const QList<ChatlistModelPtr> &items)
{
    beginResetModel();
    m_items = items;
    computeTimeTips(1, int(m_items.size()), nullptr);
    // The set holds bare addresses. Once the old rows are gone a new one may be allocated at the
    // same address and would pass for already shown.
    m_shownTips.clear();
    endResetModel();
    applyHeights(0, int(m_items.size()));
    scrollToEnd();
}

namespace {

// The message ids the rows carry (a row without a message has none).
QSet<QString> messageIds(const QList<ChatlistModelPtr> &rows)
{
    QSet<QString> ids;
    for (const ChatlistModelPtr &row : rows)
        if (row && !row->messageId().isEmpty())
            ids.insert(row->messageId());
    return ids;
}

// False for a row whose message is among ids already; otherwise the row's
// message joins them. Rows without a message always pass.
bool takeOnce(const ChatlistModelPtr &row, QSet<QString> &ids)
{
    const QString id = row ? row->messageId() : QString();
    if (id.isEmpty())
        return true;
    if (ids.contains(id))
        return false;
    ids.insert(id);
    return true;
}

} // namespace

QSet<QString> ChatViewAdapter::shownIds() const
{
    return messageIds(m_items);
}

// Adds rows below the present ones and scrolls to the end. takeOnce also drops a message that
// comes twice within `arrived`. When nothing new remains, the scroll position stays as it was.
void ChatViewAdapter::appendItems(const QList<ChatlistModelPtr> &arrived)
{
    // A message shown already (a page that came meanwhile holds it) is not
    // shown again.
    QSet<QString> ids = shownIds();
    QList<ChatlistModelPtr> items;
    for (const ChatlistModelPtr &row : arrived)
        if (takeOnce(row, ids))
            items.append(row);
    if (items.isEmpty())
        return;
    const int first = int(m_items.size());
    // The last row number is inclusive: 3 rows added to 10 are announced as 10 to 12.
    beginInsertRows(QModelIndex(), first, first + int(items.size()) - 1);
    m_items.append(items);
    endInsertRows();
    // Rows computed before keep their flags (same neighbours): only the new
    // rows need the rule.
    QList<int> changed;
    // Starts at the first new row, whose neighbour above is the last old one.
    computeTimeTips(first, int(m_items.size()), &changed);
    applyHeights(first, int(m_items.size()));
    if (m_tableView) {
        QHeaderView *header = m_tableView->verticalHeader();
        const bool updates = header->updatesEnabled();
        header->setUpdatesEnabled(false);
        for (int row : std::as_const(changed))
            if (row < first)
                header->resizeSection(row, rowHeight(row));
        header->setUpdatesEnabled(updates);
    }
    // Until a page has been shown there is no picture list, and new pictures are not collected.
    // Otherwise they are added with a provisional 0, and the loop below numbers the whole list
    // from 0.
    if (imageElemArr) {
        for (const ChatlistModelPtr &model : items)
            if (model && std::holds_alternative<V2TIMImageElem>(model->timElem))
                imageElemArr->append(IndexTimImageElem {0, model->countImgItem});
        for (int i = 0; i < imageElemArr->size(); ++i)
            (*imageElemArr)[i].index = i;
    }
    m_shownTips.clear();
    scrollToEnd();
}

// Adds a single row without looking for a duplicate, so the caller must not pass a message that is
// already shown. The time rule is applied by hand here, because the item is not in m_items yet and
// its neighbour above is simply the last row.
void ChatViewAdapter::appendItem(const ChatlistModelPtr &item)
{
    const ChatlistModelPtr last = m_items.isEmpty() ? nullptr : m_items.last();
    if (item) {
        item->previousReceiverTime = last ? last->receiveTime : std::nullopt;
        item->updateTimeTips();
        // The teacher's present avatar becomes the row's own address, which avatarAddress uses
        // when no current one is set.
        item->faceUrl = Global::shared().iconURL;
    }
    const int row = int(m_items.size());
    beginInsertRows(QModelIndex(), row, row);
    m_items.append(item);
    endInsertRows();
    applyHeights(row, row + 1);
    if (item && std::holds_alternative<V2TIMImageElem>(item->timElem) && imageElemArr)
        imageElemArr->append(IndexTimImageElem {int(imageElemArr->size()), item->countImgItem});
    scrollToEnd();
}

// Puts an older page above the rows. The scroll range has to be looked at before the insertion,
// which changes it. A list that could scroll then shows the first of the inserted rows at its top.
// Like reloadItems, this does not touch imageElemArr.
void ChatViewAdapter::insertItemsAtTop(const QList<ChatlistModelPtr> &items)
{
    if (items.isEmpty())
        return;
    const int count = int(items.size());
    // A list that showed whole was at its top without the teacher scrolling
    // there: its newest message stays in view.
    const bool showedWhole = m_tableView && !m_items.isEmpty()
        && m_tableView->verticalScrollBar()->maximum()
            <= m_tableView->verticalScrollBar()->minimum();
    beginInsertRows(QModelIndex(), 0, count - 1);
    m_items = items + m_items;
    endInsertRows();
    // The older page follows the time-row rule with its neighbours, the row
    // that was first included: a chat opened again (whose short list asks
    // for the page before at once) showed a time row over every message.
    computeTimeTips(1, count + 1, nullptr);
    // With 20 rows put above 5, rows 0 to 20 are sized; row 20 is the former first one, whose time
    // row may have come or gone. On a list that was empty the extra row does not exist, hence the
    // min.
    applyHeights(0, std::min(count + 1, int(m_items.size())));
    m_shownTips.clear();
    if (showedWhole)
        scrollToEnd();
    else if (m_tableView)
        m_tableView->scrollTo(index(0), QAbstractItemView::PositionAtTop);
}

namespace {

QList<ChatlistModelPtr> pageRows(const QList<V2TIMMessagePtr> &page, bool isInRoom, int type)
{
    // The page comes newest first; the list runs oldest first.
    QList<ChatlistModelPtr> rows;
    for (auto it = page.crbegin(); it != page.crend(); ++it)
        rows.append(ChatlistModel::fromMessage(*it, isInRoom, type));
    return rows;
}

// The numbers count pictures, not rows: a text, a picture, a text and a picture give entries 0 and
// 1.
QList<IndexTimImageElem> pictureEntries(const QList<ChatlistModelPtr> &rows)
{
    QList<IndexTimImageElem> entries;
    for (const ChatlistModelPtr &row : rows)
        if (row && std::holds_alternative<V2TIMImageElem>(row->timElem))
            entries.append(IndexTimImageElem {int(entries.size()), row->countImgItem});
    return entries;
}

} // namespace

void ChatViewAdapter::showRows(const QList<ChatlistModelPtr> &rows)
{
    reloadItems(rows);
    imageElemArr = pictureEntries(rows);
}

// Rows before arrivedFrom are taken as covered by the new page and dropped; later ones are kept.
// With 5, rows 0 to 4 go. A negative value drops them all, apart from sends still under way.
void ChatViewAdapter::reloadPage(
    const QList<V2TIMMessagePtr> &page, int conversationType, qsizetype arrivedFrom)
{
    reloadPageKeeping(page, conversationType,
        [arrivedFrom](qsizetype row) { return arrivedFrom < 0 || row < arrivedFrom; });
}

// Tells old rows by their models instead of their positions, which holds even if rows were
// inserted or removed meanwhile. A null row is not counted as earlier.
void ChatViewAdapter::reloadPage(const QList<V2TIMMessagePtr> &page, int conversationType,
    const QSet<const ChatlistModel *> &earlier)
{
    reloadPageKeeping(page, conversationType, [this, &earlier](qsizetype row) {
        const ChatlistModelPtr &model = m_items.at(row);
        return model && earlier.contains(model.get());
    });
}

// Rebuilds the list as the page's rows followed by the kept ones, in their old order. The ids
// start with those of the page, so a kept row whose message the page already holds is dropped in
// favour of the page's copy. The predicate gets positions in the present m_items, so it must be
// asked before reloadItems replaces them.
void ChatViewAdapter::reloadPageKeeping(const QList<V2TIMMessagePtr> &page, int conversationType,
    const std::function<bool(qsizetype row)> &earlier)
{
    QList<ChatlistModelPtr> rows = pageRows(page, isInRoom, conversationType);
    QSet<QString> ids = messageIds(rows);
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const ChatlistModelPtr &row = m_items.at(i);
        // A send not answered yet stays until its answer, wherever it was.
        if (earlier(i) && !(row && row->isUpLoading))
            continue;
        if (takeOnce(row, ids))
            rows.append(row);
    }
    reloadItems(rows);
    imageElemArr = pictureEntries(rows);
}

// Brings a changed row up to date, found by its pointer and not by message id; an item not in the
// list is ignored.
void ChatViewAdapter::refreshItem(const ChatlistModelPtr &item)
{
    const int row = item ? int(m_items.indexOf(item)) : -1;
    if (row < 0)
        return;
    // In a list of 5, row 2 refreshes rows 2 and 3, while row 4 has no follower and refreshes
    // alone.
    const int last = std::min(row + 1, int(m_items.size()) - 1);
    // Its time may have moved: its own line and the next row's follow.
    computeTimeTips(row, last + 1, nullptr);
    applyHeights(row, last + 1);
    Q_EMIT dataChanged(index(row), index(last));
    // Changed heights may have moved the end, so a list that was resting there goes back to it.
    if (m_atEnd)
        scrollToEnd();
}

void ChatViewAdapter::removeItem(const ChatlistModelPtr &item)
{
    const int row = item ? int(m_items.indexOf(item)) : -1;
    if (row < 0)
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_items.removeAt(row);
    endRemoveRows();
    // After the removal `row` names the former next row. When the last row went, there is none to
    // correct.
    if (row < m_items.size()) {
        // The row below follows another row now.
        computeTimeTips(row, row + 1, nullptr);
        applyHeights(row, row + 1);
    }
    // The entry is found by the shared picture pointer, since its number counts pictures and not
    // rows. The rest are numbered anew to close the gap.
    if (imageElemArr && item->countImgItem) {
        imageElemArr->removeIf(
            [&item](const IndexTimImageElem &e) { return e.imageElem == item->countImgItem; });
        for (int i = 0; i < imageElemArr->size(); ++i)
            (*imageElemArr)[i].index = i;
    }
    m_shownTips.clear();
}

// The page is compared with the rows already shown, so an overlap between two pages does not show
// messages twice. Rows without an id are let through.
void ChatViewAdapter::insertPageAtTop(const QList<V2TIMMessagePtr> &page, int conversationType)
{
    const QSet<QString> ids = shownIds();
    QList<ChatlistModelPtr> rows;
    for (const ChatlistModelPtr &row : pageRows(page, isInRoom, conversationType))
        if (row->messageId().isEmpty() || !ids.contains(row->messageId()))
            rows.append(row);
    insertItemsAtTop(rows);
    // Older pictures go in front of the present ones, as their rows do, and all are renumbered
    // because each old entry moves back by the number of new ones.
    QList<IndexTimImageElem> entries = pictureEntries(rows);
    if (imageElemArr)
        entries.append(*imageElemArr);
    for (int i = 0; i < entries.size(); ++i)
        entries[i].index = i;
    imageElemArr = entries;
}

void ChatViewAdapter::chatCellDidClickIcon(
    const ChatlistModelPtr &model, ChatMsgDirection direction, const QRect &sender)
{
    if (delegate)
        delegate->chatAdapterDidClickIcon(model, direction, sender);
}

// The clicked element is not used: the preview goes by the remembered row, which must be set
// before this call.
void ChatViewAdapter::chatCellDidClickImage(const std::optional<V2TIMImageElem> &)
{
    previewSelectedImage();
}

namespace {
// One set of openers for the whole program, created on first use, with both functions empty until
// setDriveFileOpeners is called.
ChatViewAdapterProtocol::DriveFileOpeners &driveFileOpeners()
{
    static ChatViewAdapterProtocol::DriveFileOpeners openers;
    return openers;
}
} // namespace

void ChatViewAdapterProtocol::setDriveFileOpeners(DriveFileOpeners openers)
{
    driveFileOpeners() = std::move(openers);
}

void ChatViewAdapterProtocol::chatAdapterOpenDriveFile(
    const QJsonObject &fileDic, const std::optional<V2TIMFileElem> &fileElem)
{
    qInfo().noquote() << "openDriveFile"
                      << (fileDic.isEmpty() && fileElem ? fileElem->filename
                                                        : fileDic.value("name").toString());
    const DriveFileOpeners &openers = driveFileOpeners();
    // A drive record wins over a file element. With a record but no opener for it, nothing opens
    // and the element is not tried.
    if (!fileDic.isEmpty()) {
        if (openers.record)
            openers.record(fileDic);
        return;
    }
    // A file sent as a file: opened from its download address once the
    // service gives it.
    if (!fileElem || fileElem->uuid.isEmpty())
        return;
    // The answer may come later. The callback captures nothing, so it does not depend on this
    // object still being there, and it looks up the opener at that time, so one set meanwhile is
    // used.
    fileElem->getUrl([](const QString &url) {
        if (const auto &open = driveFileOpeners().address; open && !url.isEmpty())
            open(url);
    });
}

void ChatViewAdapter::joinTempClassroom(const std::optional<QString> &inviteCode)
{
    // The rows answer invitations themselves, in every chat window.
    ChatListCellView::joinTempClassroom(
        inviteCode, m_tableView ? m_tableView->viewport() : nullptr);
}

void ChatViewAdapter::openDriveFile(
    const QJsonObject &fileDic, const std::optional<V2TIMFileElem> &fileElem)
{
    if (delegate)
        delegate->chatAdapterOpenDriveFile(fileDic, fileElem);
}

// Hit-tests the card with the same layout functions that place its parts. `rect` is the row's
// rectangle and `pos` must be in the same coordinates. False means no button was hit, and the
// caller goes on to try the picture.
bool ChatViewAdapter::clickCardButton(int row, const QRect &rect, const QPoint &pos)
{
    ChatListCellView *view = makeRowView(row);
    const ChatlistModelPtr model = m_items.value(row);
    if (!view || !model)
        return false;
    const QRect bubble = view->layout(rect, model.get()).bubble;
    // The bubble's type decides which card this is; rows with other bubbles fall through to false.
    if (auto *card = dynamic_cast<ChatTempClassBubbleView *>(view->bubbleView())) {
        if (!ChatTempClassBubbleView::layout(bubble).enterButton.contains(pos))
            return false;
        card->enterClassRoonAction(
            model.get(), m_tableView ? m_tableView->viewport() : nullptr, this);
        return true;
    }
    if (auto *card = dynamic_cast<ChatDriveFileBubbleView *>(view->bubbleView())) {
        if (!ChatDriveFileBubbleView::layout(bubble).openButton.contains(pos))
            return false;
        card->openDriveFile(model.get(), this);
        return true;
    }
    return false;
}

// Gives null unless the row has both a picture bubble and a picture message, and then the right
// press is handled as an ordinary one.
QMenu *ChatViewAdapter::pictureMenu(int row)
{
    ChatListCellView *view = makeRowView(row);
    const ChatlistModelPtr model = m_items.value(row);
    auto *bubble = view ? dynamic_cast<ChatImageBubbleView *>(view->bubbleView()) : nullptr;
    const auto *picture = model ? std::get_if<V2TIMImageElem>(&model->timElem) : nullptr;
    if (!bubble || !picture || !m_tableView)
        return nullptr;
    bubble->imageBubbleRightAction();
    QMenu *menu = bubble->imageBubbleRightMenu(*picture, m_tableView->viewport());
    // The menu deletes itself when it closes, so the caller just pops it up and must not keep the
    // pointer.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    return menu;
}

// Finds the remembered row's picture in the list and passes its entry to myClosure. Pictures are
// matched by record, not by pointer. Without a target the search looks for an entry that has no
// picture either. The loop runs to the end, so the last of several matches is taken, and with no
// match nothing is called.
void ChatViewAdapter::previewSelectedImage()
{
    if (!myClosure || !imageElemArr)
        return;
    const CountableImageElemPtr target = seletItem ? seletItem->countImgItem : nullptr;
    const IndexTimImageElem *match = nullptr;
    for (const IndexTimImageElem &entry : std::as_const(*imageElemArr)) {
        if (target ? (entry.imageElem && entry.imageElem->record == target->record)
                   : !entry.imageElem)
            match = &entry;
    }
    if (match)
        myClosure(*match);
}

#include "messaging/conversations/MessageAdapter.h"

#include "app/notices/DJLayerView.h"
#include "core/DelayedCall.h"
#include "core/Log.h"
#include "messaging/IMErrorMsgManager.h"
#include "messaging/conversations/ConversationRows.h"
#include "messaging/conversations/MessageListCellView.h"
#include "messaging/im/IMSendMsgManager.h"
#include "platform/im/V2TIMManager.h"
#include "platform/im/V2TIMUnanswered.h"

#include <QApplication>
#include <QHeaderView>
#include <QMenu>

using namespace ConversationRows;

MessageAdapter::MessageAdapter(ResposeMenuTable *tableView)
    : QAbstractListModel(tableView)
    , m_tableView(tableView)
    , m_cell(new MessageListCellView(this))
{
    tableView->setModel(this);
    tableView->setItemDelegate(m_cell);
    tableView->setContextMenuOwner(this);
    tableView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tableView->verticalHeader()->setDefaultSectionSize(kRowHeight);
    connect(
        m_cell, &MessageListCellView::avatarArrived, this, &MessageAdapter::repaintRowsWithIcon);
    connect(tableView, &QAbstractItemView::pressed, this, [this](const QModelIndex &index) {
        if (QApplication::mouseButtons() & Qt::LeftButton)
            shouldSelectRow(index.row());
    });
}

MessageAdapter::~MessageAdapter()
{
    if (ResposeMenuTable *table = tableView())
        table->setContextMenuOwner(nullptr);
}

void MessageAdapter::setItems(const QList<MessageListModelPtr> &items)
{
    beginResetModel();
    m_items = items;
    endResetModel();
    // A list built anew (a new IM login) holds new rows: the choice follows
    // its conversation to the row that now stands for it.
    if (currentRow) {
        for (const MessageListModelPtr &row : std::as_const(m_items))
            if (row && sameId(row->userId, currentRow))
                seletItem = row;
    }
    highlightChoice();
}

void MessageAdapter::chooseRow(const MessageListModelPtr &row)
{
    if (!row || !sameId(row->userId, m_readId))
        m_readId.reset();
    seletItem = row;
    currentRow = row ? row->userId : std::nullopt;
    highlightChoice();
}

void MessageAdapter::forgetChoice()
{
    chooseRow(nullptr);
}

void MessageAdapter::highlightChoice()
{
    ResposeMenuTable *table = tableView();
    if (!table)
        return;
    const int row = seletItem ? rowOf(seletItem.get()) : -1;
    if (row >= 0)
        table->selectRow(row);
    else if (table->selectionModel())
        table->selectionModel()->clear(); // the current row too: see removeRowsWithId
}

void MessageAdapter::reloadData()
{
    beginResetModel();
    endResetModel();
}

void MessageAdapter::reloadRow(int row)
{
    if (row >= 0 && row < m_items.size())
        Q_EMIT dataChanged(index(row), index(row));
}

int MessageAdapter::rowOf(const MessageListModel *row) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items.at(i).get() == row)
            return i;
    return -1;
}

int MessageAdapter::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant MessageAdapter::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    if (role == RowRole)
        return QVariant::fromValue(m_items.at(index.row()));
    if (role == Qt::SizeHintRole)
        return QSize(0, kRowHeight);
    if (role == Qt::AccessibleTextRole || role == Qt::DisplayRole) {
        const MessageListModelPtr &row = m_items.at(index.row());
        return row ? row->userName.value_or(row->userId.value_or(QString())) : QString();
    }
    return {};
}

qint32 MessageAdapter::unreadFor(
    const std::optional<QString> &rowId, const V2TIMConversation &conversation) const
{
    // Only what its chat has shown counts as read.
    if (seletItem && sameId(seletItem->userId, rowId) && sameId(m_readId, rowId))
        return 0;
    return conversation.unreadCount;
}

void MessageAdapter::applyRowContent(MessageListModel &row, const V2TIMConversation &conversation,
    const V2TIMMessage &lastMessage, const V2TIMElem &elem) const
{
    row.userId = conversation.conversationID;
    row.unreadNum = unreadFor(row.userId, conversation);
    row.userLatestWord = previewText(elem);
    row.setReceiveTime(messageTime(lastMessage));
}

bool MessageAdapter::applyReport(MessageListModel &row, const V2TIMConversation &conversation,
    const V2TIMMessagePtr &lastMessage, const V2TIMElem &elem) const
{
    row.unreadNum = unreadFor(row.userId, conversation);
    row.userLatestWord = previewText(elem);
    const std::optional<QDateTime> time = lastMessage ? messageTime(*lastMessage) : std::nullopt;
    const bool sameTime = row.receiveTime() && time
        && row.receiveTime()->toMSecsSinceEpoch() == time->toMSecsSinceEpoch();
    if (!sameTime && conversation.type == V2TIM_GROUP)
        row.userName = conversation.showName;
    row.setReceiveTime(time);
    return !sameTime;
}

MessageListModelPtr MessageAdapter::updateConversation(const V2TIMConversation &conversation,
    const V2TIMMessagePtr &lastMessage, const V2TIMElem &elem)
{
    const std::optional<QString> id = conversation.conversationID;
    MessageListModelPtr found;
    for (const MessageListModelPtr &row : std::as_const(m_items)) {
        if (row && sameId(row->userId, id)) {
            row->unreadNum = unreadFor(row->userId, conversation);
            found = row;
        }
    }
    if (found) {
        if (!applyReport(*found, conversation, lastMessage, elem)) {
            consoleLog(QStringLiteral("是同一个timElem"));
            reloadRow(rowOf(found.get()));
            return nullptr;
        }
        moveIdToTop(id);
        return nullptr;
    }

    auto row = std::make_shared<MessageListModel>();
    if (lastMessage)
        applyRowContent(*row, conversation, *lastMessage, elem);
    else
        row->userId = id;
    row->converType = conversation.type;
    if (conversation.type == V2TIM_GROUP)
        row->userName = conversation.showName;
    beginInsertRows(QModelIndex(), 0, 0);
    m_items.prepend(row);
    endInsertRows();
    return row;
}

MessageListModelPtr MessageAdapter::putStudentOnTop(
    const StudentModel &student, const QString &conversationId, const MessageListModelPtr &known)
{
    const QDateTime now = QDateTime::currentDateTime();
    MessageListModelPtr made = known;
    if (!made) {
        made = std::make_shared<MessageListModel>();
        made->userName = student.name;
        made->userId = conversationId;
        made->userIconUrl = student.headImageUrl;
        made->converType = V2TIM_C2C;
    }
    made->setReceiveTime(now);

    MessageListModelPtr found;
    for (const MessageListModelPtr &row : std::as_const(m_items)) {
        if (row && sameId(row->userId, conversationId)) {
            row->setReceiveTime(now);
            found = row;
        }
    }
    if (found) {
        moveIdToTop(conversationId);
    } else {
        beginInsertRows(QModelIndex(), 0, 0);
        m_items.prepend(made);
        endInsertRows();
    }
    // Marks the row only: the caller opens the chat itself.
    if (ResposeMenuTable *table = tableView(); table && !m_items.isEmpty())
        table->selectRow(0);
    return found ? found : made;
}

MessageListModelPtr MessageAdapter::putRowOnTop(const MessageListModelPtr &row)
{
    if (!row)
        return row;
    const QDateTime now = QDateTime::currentDateTime();
    bool matched = false;
    for (const MessageListModelPtr &item : std::as_const(m_items)) {
        if (item && sameId(item->userId, row->userId)) {
            item->setReceiveTime(now);
            matched = true;
        }
    }
    if (matched) {
        moveIdToTop(row->userId);
    } else {
        // Opened now, as a listed row is: an empty chat (no message yet)
        // keeps its place at the top when the list is sorted again (a
        // search cleared, a new load) until another becomes newer.
        row->setReceiveTime(now);
        beginInsertRows(QModelIndex(), 0, 0);
        m_items.prepend(row);
        endInsertRows();
    }
    return row;
}

void MessageAdapter::moveIdToTop(const std::optional<QString> &id)
{
    // The stable partition as single-row moves, so the view keeps its
    // selection and scroll and repaints only what moved.
    int top = 0;
    for (int i = 0; i < m_items.size(); ++i) {
        const MessageListModelPtr &row = m_items.at(i);
        if (!row || !sameId(row->userId, id))
            continue;
        if (i != top) {
            beginMoveRows(QModelIndex(), i, i, QModelIndex(), top);
            m_items.move(i, top);
            endMoveRows();
        }
        ++top;
    }
    if (top > 0)
        Q_EMIT dataChanged(index(0), index(top - 1));
}

bool MessageAdapter::shouldSelectRow(int row)
{
    if (row < 0 || row >= m_items.size())
        return true;
    seletItem = m_items.at(row);
    if (!seletItem || !sameId(seletItem->userId, m_readId))
        m_readId.reset();
    if (!myClosure || !seletItem)
        return true;
    if (currentRow && sameId(seletItem->userId, currentRow))
        return true;
    currentRow = seletItem->userId;
    const MessageListModelPtr chosen = seletItem;
    myClosure(chosen);
    return true;
}

void MessageAdapter::messagesShown(const QString &id)
{
    if (!seletItem || seletItem->userId != id)
        return;
    m_readId = id;
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i) && m_items.at(i)->userId == id && m_items.at(i)->unreadNum != 0) {
            m_items.at(i)->unreadNum = 0;
            reloadRow(i);
        }
    }
}

void MessageAdapter::clickForRow(ResposeMenuTable &, int row)
{
    if (row >= 0 && row < m_items.size())
        rightChooseItem = m_items.at(row);
}

QMenu *MessageAdapter::menuForRows(ResposeMenuTable &, const QList<int> &)
{
    auto *menu = new QMenu(QStringLiteral("会话"));
    QAction *remove = menu->addAction(QStringLiteral("删除会话"));
    connect(remove, &QAction::triggered, this, &MessageAdapter::deleteConversation);
    return menu;
}

void MessageAdapter::deleteConversation()
{
    if (!rightChooseItem || !rightChooseItem->userId)
        return;
    const QString id = *rightChooseItem->userId;
    const QString name = rightChooseItem->userName.value_or(QString()).isEmpty()
        ? ConversationRows::plainId(id)
        : *rightChooseItem->userName;
    // The answer names the conversation once the teacher has opened another
    // chat than the one she asked from.
    const auto about = [name, asked = currentRow](const MessageAdapter *adapter) {
        return adapter && adapter->currentRow == asked ? QString() : name;
    };
    QPointer<MessageAdapter> self(this);
    // A service that stalls answers only at the time-out: meanwhile the
    // teacher sees that the deletion is under way.
    QPointer<QWidget> view = tableView() ? tableView()->window() : nullptr;
    if (view)
        DJLayerView::showStatus(QStringLiteral("正在删除会话..."), view);
    V2TIMManager::sharedInstance().deleteConversation(
        id,
        [self, id, view] {
            if (view)
                DJLayerView::dismissFrom(view);
            if (self)
                self->conversationDeleted(id, true);
        },
        [self, id, view, about](int code, const QString &reason) {
            consoleLog(QStringLiteral("删除会话失败:") + QString::number(code));
            if (view)
                DJLayerView::dismissFrom(view);
            if (!self)
                return;
            // Unanswered, the service may still have carried it out: the row
            // goes once its list says so.
            if (code == V2TIMManager::ErrNoAnswer) {
                IMErrorMsgManager::shared().showActionFailure(
                    view, QStringLiteral("网络无应答，会话是否已删除待确认"), code, 4, about(self));
                self->learnDeletion(id);
                return;
            }
            IMErrorMsgManager::shared().showActionFailure(
                view, QStringLiteral("删除会话失败:") + reason, code, 4, about(self));
        });
}

void MessageAdapter::groupLeft(const QString &groupId)
{
    QStringList ids;
    for (const MessageListModelPtr &row : std::as_const(m_items))
        if (row && row->userId && ConversationRows::plainId(*row->userId) == groupId
            && !ids.contains(*row->userId))
            ids.append(*row->userId);
    // The service keeps the conversation of a group one has left, listed or
    // not here: without its deletion the next login would list it again, a
    // chat whose history she may no longer read.
    const QString conversationId = QStringLiteral("group_") + groupId;
    if (!ids.contains(conversationId))
        ids.append(conversationId);
    for (const QString &id : std::as_const(ids)) {
        conversationDeleted(id, false);
        V2TIMManager::sharedInstance().deleteConversation(
            id, nullptr, [id](int code, const QString &reason) {
                consoleLog(QStringLiteral("删除已退群的会话失败:") + id + QLatin1Char(' ') + reason
                    + QStringLiteral(" (") + QString::number(code) + QLatin1Char(')'));
            });
    }
}

void MessageAdapter::conversationDeleted(const QString &id, bool anyChat)
{
    // The chat is hidden below, whichever row went: a click on any row shows
    // its chat again. Learnt later, only its own chat goes: the teacher may
    // be reading another. The deleted conversation is forgotten, so a later
    // message there makes a fresh row that counts as unread.
    if (seletItem && seletItem->userId == id)
        seletItem.reset();
    if (rightChooseItem && rightChooseItem->userId == id)
        rightChooseItem.reset();
    removeRowsWithId(id);
    if (rowsGoneClosure)
        rowsGoneClosure(id);
    if (!anyChat && currentRow != id)
        return;
    currentRow.reset();
    if (deleteConvClosure)
        deleteConvClosure();
}

void MessageAdapter::learnDeletion(const QString &id, quint64 nextSeq)
{
    QPointer<MessageAdapter> self(this);
    V2TIMManager::sharedInstance().getConversationList(
        nextSeq, 100,
        [self, id](const QList<V2TIMConversationPtr> &list, quint64 next, bool finished) {
            if (!self)
                return;
            for (const V2TIMConversationPtr &c : list) {
                if (c && c->conversationID == id)
                    return; // not deleted: the failure told stands
            }
            if (!finished) {
                self->learnDeletion(id, next);
                return;
            }
            const bool listed = std::any_of(self->m_items.cbegin(), self->m_items.cend(),
                [&](const MessageListModelPtr &row) { return row && row->userId == id; });
            if (listed)
                self->conversationDeleted(id, false);
        },
        [self, id](int code, const QString &) {
            const bool unanswered = imUnanswered(code);
            if (self && unanswered)
                DelayedCall::restart(self.data(), QStringLiteral("learnDeletion:") + id,
                    IMSendMsgManager::recheckMs, [self, id] {
                        if (self)
                            self->learnDeletion(id);
                    });
        });
}

void MessageAdapter::removeRowsWithId(const QString &id)
{
    for (int i = int(m_items.size()) - 1; i >= 0; --i) {
        const MessageListModelPtr &row = m_items.at(i);
        if (row && row->userId == id) {
            beginRemoveRows(QModelIndex(), i, i);
            m_items.removeAt(i);
            endRemoveRows();
        }
    }
    // A table that loses its current row makes the next one current and,
    // choosing one row at a time, selects it: the row below would look
    // chosen with no chat of its own on show.
    highlightChoice();
}

void MessageAdapter::repaintRowsWithIcon(const QString &url)
{
    for (int i = 0; i < m_items.size(); ++i) {
        const MessageListModelPtr &row = m_items.at(i);
        if (row && row->userIconUrl == url)
            reloadRow(i);
    }
}

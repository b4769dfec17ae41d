// The conversation list kept in step with the IM service: the first load,
// reports, the unread total and the mention marks.
#include "messaging/conversations/MessageVC.h"

#include "app/shell/Global.h"
#include "core/GroupMemberManager.h"
#include "core/NotificationCenter.h"
#include "core/NotificationNames.h"
#include "core/Preferences.h"
#include "messaging/IMErrorMsgManager.h"
#include "messaging/conversations/ConversationRows.h"
#include "messaging/conversations/MessageAdapter.h"
#include "messaging/input/ChatGiveBack.h"
#include "platform/im/V2TIMManager.h"

#include <QLineEdit>
#include <algorithm>

using namespace ConversationRows;

void MessageVC::loadConversations()
{
    QPointer<MessageVC> self(this);
    V2TIMManager &im = V2TIMManager::sharedInstance();
    const quint64 generation = ++m_loadGeneration;
    // One page of 100; later pages are never asked for.
    im.getConversationList(
        0, 100,
        [self, generation](const QList<V2TIMConversationPtr> &list, quint64, bool) {
            if (self && self->m_loadGeneration == generation)
                self->fillConversationRows(list);
        },
        [self](int code, const QString &desc) {
            if (self)
                self->showIMFailure(code, desc, QStringLiteral("获取自己conversationList失败:"));
        });

    const std::optional<QString> &icon = Global::shared().iconURL;
    if (icon && icon->size() > 3)
        return;
    im.getUsersInfo(
        {im.getLoginUser()},
        [](const QList<std::shared_ptr<V2TIMUserFullInfo>> &infos) {
            if (!infos.isEmpty() && infos.first() && !infos.first()->faceURL.isEmpty())
                Global::shared().iconURL = infos.first()->faceURL;
        },
        [self](int code, const QString &desc) {
            if (self)
                self->showIMFailure(code, desc, QStringLiteral("获取自己的profile信息失败:"));
        });
}

MessageListModelPtr MessageVC::makeConversationRow(
    const V2TIMConversation &conversation, const V2TIMMessage &lastMessage, const V2TIMElem &elem)
{
    auto row = std::make_shared<MessageListModel>();
    if (adapter) {
        adapter->applyRowContent(*row, conversation, lastMessage, elem);
    } else {
        row->userId = conversation.conversationID;
        row->unreadNum = conversation.unreadCount;
        row->userLatestWord = previewText(elem);
        row->setReceiveTime(messageTime(lastMessage));
    }
    row->converType = conversation.type;
    row->userName = conversation.showName;
    row->userIconUrl = conversation.faceUrl;
    return row;
}

void MessageVC::fillConversationRows(const QList<V2TIMConversationPtr> &conversations)
{
    // The names the list knew stay with their conversations: a row made
    // again for one (this load's, a report's) is never left with its id.
    for (const MessageListModelPtr &r : std::as_const(allMsgArr))
        if (r && r->userId && r->userName && !r->userName->isEmpty())
            m_knownNames.insert(*r->userId, *r->userName);
    const MessageListModelPtr open = curC2CId ? listedRow(*curC2CId) : nullptr;
    // A list asked for before a row went, answered after, does not bring
    // it back.
    allConvers.clear();
    for (const V2TIMConversationPtr &c : conversations)
        if (!c || !goneAndNothingNewer(*c))
            allConvers.append(c);
    QList<MessageListModelPtr> rows;
    for (const V2TIMConversationPtr &c : std::as_const(allConvers)) {
        if (!c || !qualifiesForRow(*c))
            continue;
        const MessageListModelPtr row
            = makeConversationRow(*c, *c->lastMessage, c->lastMessage->elem);
        if (!row->userName || row->userName->isEmpty())
            if (const auto name = knownName(c->conversationID))
                row->userName = name;
        rows << row;
    }
    // A row the service lists nothing of yet (no message so far) stays while
    // its chat shows, and while text typed or not sent waits in its input:
    // the row is the teacher's way back to it.
    const auto listed = [&rows](const std::optional<QString> &id) {
        return std::any_of(rows.cbegin(), rows.cend(),
            [&](const MessageListModelPtr &r) { return r && r->userId == id; });
    };
    if (open && m_chatVC && !m_chatVC->isHidden() && !listed(curC2CId))
        rows << open;
    // A deleted conversation's row stays gone.
    const auto stillListed = [this](const MessageListModelPtr &r) {
        return adapter && (adapter->rowOf(r.get()) >= 0 || rowHiddenBySearch(*r->userId) == r);
    };
    for (const MessageListModelPtr &r : std::as_const(allMsgArr))
        if (r && r->userId && m_chatVC
            && (m_chatVC->giveBack()->keptCount(*r->userId) > 0
                || m_chatVC->giveBack()->hasTyped(*r->userId))
            && !listed(r->userId) && stillListed(r))
            rows << r;
    if (adapter) {
        QList<MessageListModelPtr> sorted = rows;
        sortRowsNewestFirst(sorted);
        adapter->setItems(sorted);
    }
    postUnreadTotal(unreadTotal(rows));
    allMsgArr = rows;

    // Every group with unread messages is searched for mentions of the
    // teacher among its newest unread ones.
    for (const V2TIMConversationPtr &c : std::as_const(allConvers)) {
        if (!c || c->type != V2TIM_GROUP || c->unreadCount <= 0)
            continue;
        const QString groupId = plainId(c->conversationID);
        QPointer<MessageVC> self(this);
        IMSendMsgManager::shared().getHistoryMessages(nullptr,
            std::min(c->unreadCount, kMentionScanLimit), groupId, true,
            [self, c, rows](const IMSendMsgResult &result) {
                if (self)
                    self->didLoadUnreadMessages(c, rows, result);
                else if (!result.isSucceed())
                    IMErrorMsgManager::shared().showError(nullptr,
                        QStringLiteral("获取未读消息失败:") + result.failure().errReason,
                        result.failure().errCode);
            });
    }
}

void MessageVC::didLoadUnreadMessages(const V2TIMConversationPtr &conversation,
    const QList<MessageListModelPtr> &rows, const IMSendMsgResult &result)
{
    if (!result.isSucceed()) {
        IMErrorMsgManager::shared().showError(this,
            QStringLiteral("获取未读消息失败:") + result.failure().errReason,
            result.failure().errCode);
        return;
    }
    const auto *messages = std::any_cast<QList<V2TIMMessagePtr>>(&result.success());
    if (!messages || messages->isEmpty())
        return;
    updateMentionMark(*messages, *conversation);
    const auto &mentioned = GroupMemberManager::shared().groupMentionedMsg;
    if (mentioned.isEmpty())
        return;
    for (const MessageListModelPtr &row : rows) {
        if (!row)
            continue;
        const auto found = mentioned.constFind(row->userId.value_or(QString()));
        if (found != mentioned.constEnd())
            row->hasBeenMentioned = found.value() && !found.value()->isRead;
    }
    if (adapter) {
        QList<MessageListModelPtr> sorted = allMsgArr;
        sortRowsNewestFirst(sorted);
        // While a search shows, the marks wait for the next whole list.
        if (!m_searchBar || m_searchBar->text().isEmpty())
            adapter->setItems(sorted);
        else
            adapter->reloadData();
    }
}

void MessageVC::updateMentionMark(
    const QList<V2TIMMessagePtr> &messages, const V2TIMConversation &conversation)
{
    const QVariant stored = Preferences::shared().value(PrefKeys::userId);
    if (stored.typeId() != QMetaType::QString)
        return;
    const QString me = stored.toString();
    auto &mentioned = GroupMemberManager::shared().groupMentionedMsg;
    // From the last to the first: the entry ends as the one nearest the start.
    for (auto it = messages.crbegin(); it != messages.crend(); ++it)
        if (*it && mentionsUser(**it, me))
            mentioned.insert(conversation.conversationID, *it);
}

void MessageVC::onNewConversation(const QList<V2TIMConversationPtr> &conversationList)
{
    onConversationChanged(conversationList);
}

void MessageVC::onConversationChanged(const QList<V2TIMConversationPtr> &conversationList)
{
    for (const V2TIMConversationPtr &c : conversationList) {
        // A report sent before its row went (the read mark of its chat
        // opened) that comes after: the row stays gone.
        if (!c || goneAndNothingNewer(*c))
            continue;
        // The held conversation object is replaced, so the total counts
        // what the service reports now.
        bool held = false;
        std::optional<int> unreadBefore;
        for (V2TIMConversationPtr &mine : allConvers) {
            if (mine && mine->conversationID == c->conversationID) {
                unreadBefore = mine->unreadCount;
                mine = c;
                held = true;
            }
        }
        if (!qualifiesForRow(*c))
            continue;
        MessageListModelPtr added;
        if (adapter) {
            // A row the search hides is updated where it is: the shown list
            // must not get a second row for its conversation.
            if (const MessageListModelPtr hidden = rowHiddenBySearch(c->conversationID)) {
                if (adapter->applyReport(*hidden, *c, c->lastMessage, c->lastMessage->elem))
                    moveToTop(allMsgArr, c->conversationID);
                continue;
            }
            added = adapter->updateConversation(*c, c->lastMessage, c->lastMessage->elem);
        }
        if (added) {
            // A person's row made by a report keeps the name the list knew.
            if (c->type == V2TIM_C2C && !added->userName)
                added->userName = knownName(c->conversationID);
            // One row per conversation: a deleted conversation's old row
            // gives way to the new one.
            allMsgArr.removeIf(
                [&](const MessageListModelPtr &r) { return r && r->userId == c->conversationID; });
            allMsgArr.prepend(added);
            if (!held)
                allConvers.append(c);
        } else {
            raiseMessageRow(*c, c->lastMessage);
        }
        recheckMentionMark(*c, unreadBefore);
    }
    postUnreadTotal(unreadTotal(allConvers));
}

void MessageVC::recheckMentionMark(
    const V2TIMConversation &conversation, std::optional<int> unreadBefore)
{
    if (conversation.type != V2TIM_GROUP)
        return;
    const QString id = conversation.conversationID;
    const V2TIMMessagePtr mention = GroupMemberManager::shared().groupMentionedMsg.value(id);
    const auto marked = [this, id] {
        for (const MessageListModelPtr &r : std::as_const(allMsgArr))
            if (r && r->userId == id && r->hasBeenMentioned)
                return true;
        return false;
    };
    if (!mention || mention->isRead || !marked())
        return;
    QPointer<MessageVC> self(this);
    // The mark stands for an unread message that mentions the teacher: once
    // that message is read, it goes.
    const auto read = [self, id, mention] {
        mention->isRead = true;
        if (!self)
            return;
        for (const MessageListModelPtr &r : std::as_const(self->allMsgArr)) {
            if (r && r->userId == id) {
                r->hasBeenMentioned = false;
                if (self->adapter)
                    self->adapter->reloadRow(self->adapter->rowOf(r.get()));
            }
        }
    };
    if (conversation.unreadCount <= 0) {
        read();
        return;
    }
    // Only a read can take the mark away: new messages alone leave it.
    if (unreadBefore && conversation.unreadCount >= *unreadBefore)
        return;
    // Some messages are still unread: is the mention among them? The service
    // reads a group up to a message, so a read message newer than the
    // mention means the mention is read too.
    const int count = kMentionScanLimit;
    IMSendMsgManager::shared().getHistoryMessages(
        nullptr, count, plainId(id), true, [mention, read, count](const IMSendMsgResult &result) {
            if (!result.isSucceed() || mention->isRead)
                return;
            const auto *messages = std::any_cast<QList<V2TIMMessagePtr>>(&result.success());
            if (!messages)
                return;
            for (const V2TIMMessagePtr &m : *messages) {
                if (!m)
                    continue;
                if (m->msgID == mention->msgID) {
                    if (m->isRead)
                        read();
                    return;
                }
            }
            // Not among the newest: read when they reach back to what is read.
            const bool reachesRead = std::any_of(messages->cbegin(), messages->cend(),
                [](const V2TIMMessagePtr &m) { return m && !m->isSelf && m->isRead; });
            if (reachesRead || messages->size() < count)
                read();
        });
}

void MessageVC::keepGoneUpTo(const QString &conversationId)
{
    for (const V2TIMConversationPtr &c : std::as_const(allConvers)) {
        if (!c || c->conversationID != conversationId || !c->lastMessage)
            continue;
        const std::pair<qint64, qint64> last {c->lastMessage->timestamp, c->lastMessage->seq};
        auto it = m_goneUpTo.find(conversationId);
        if (it == m_goneUpTo.end())
            m_goneUpTo.insert(conversationId, last);
        else
            *it = std::max(*it, last);
    }
}

bool MessageVC::goneAndNothingNewer(const V2TIMConversation &conversation)
{
    const auto it = m_goneUpTo.constFind(conversation.conversationID);
    if (it == m_goneUpTo.cend())
        return false;
    // Shown again meanwhile (a chat opened anew): reports update its row.
    if (listedRow(conversation.conversationID))
        return false;
    const V2TIMMessagePtr &last = conversation.lastMessage;
    if (!last || std::pair(last->timestamp, last->seq) <= *it)
        return true;
    m_goneUpTo.erase(it);
    return false;
}

MessageListModelPtr MessageVC::rowHiddenBySearch(const QString &conversationId) const
{
    if (!adapter || !m_searchBar || m_searchBar->text().isEmpty())
        return nullptr;
    for (const MessageListModelPtr &shown : adapter->items())
        if (shown && shown->userId == conversationId)
            return nullptr;
    return listedRow(conversationId);
}

void MessageVC::raiseMessageRow(
    const V2TIMConversation &conversation, const V2TIMMessagePtr &lastMessage)
{
    MessageListModelPtr found;
    for (const MessageListModelPtr &row : std::as_const(allMsgArr))
        if (row && row->userId == conversation.conversationID)
            found = row;
    const std::optional<QDateTime> time
        = lastMessage ? messageTime(*lastMessage) : std::optional<QDateTime>();
    if (found && found->receiveTime() && time
        && found->receiveTime()->toMSecsSinceEpoch() == time->toMSecsSinceEpoch())
        return;
    moveToTop(allMsgArr, conversation.conversationID);
}

void MessageVC::postUnreadTotal(qint32 total)
{
    unReadNumber = total;
    NotificationCenter::defaultCenter().post(NotificationNames::unReadMessage, total);
}

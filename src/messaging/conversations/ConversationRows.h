#pragma once

#include "messaging/conversations/MessageListModel.h"
#include "platform/im/V2TIMTypes.h"

#include <QList>
#include <QString>
#include <optional>

// The rules the conversation list, the tab and its search share.
//
// Main thread (no state).
namespace ConversationRows {

// The id with every "group_" and then every "c2c_" removed.
QString plainId(QString conversationId);

// A conversation is listed when its last message is of a kind the list
// previews (text, custom, picture, file, sticker, group notice).
bool qualifiesForRow(const V2TIMConversation &conversation);

// The last message's preview: its text, "[图片]", "[表情]", "[文件]",
// "[群操作消息]", or "[自定义消息]" unless the custom data is a mention.
QString previewText(const V2TIMElem &elem);

// The "memberDetail" of a mention message's custom data, when it is one.
std::optional<QString> mentionDetail(const QByteArray &customData);

// Whether an unread custom message mentions userId in its "memberIds"
// (an array of texts only).
bool mentionsUser(const V2TIMMessage &message, const QString &userId);

// The message's time; none without a timestamp.
std::optional<QDateTime> messageTime(const V2TIMMessage &message);

bool sameId(const std::optional<QString> &a, const std::optional<QString> &b);

// Stable, larger receiveTimeInterval first; a missing row counts as 0.
void sortRowsNewestFirst(QList<MessageListModelPtr> &rows);
// Stable: the rows of that id first, the others in their order below.
void moveToTop(QList<MessageListModelPtr> &rows, const std::optional<QString> &id);

// The rows whose name contains text, ignoring case, in their order. An
// empty text is every row.
QList<MessageListModelPtr> searchRows(const QList<MessageListModelPtr> &rows, const QString &text);

// The total unread count as a 32-bit sum.
qint32 unreadTotal(const QList<MessageListModelPtr> &rows);
qint32 unreadTotal(const QList<V2TIMConversationPtr> &conversations);

} // namespace ConversationRows

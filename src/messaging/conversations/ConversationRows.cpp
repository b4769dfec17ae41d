#include "messaging/conversations/ConversationRows.h"

#include "messaging/chatlist/ChatlistModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace ConversationRows {

namespace {

// The parsed custom data when it is an object whose "type" is a text
// naming a mention.
std::optional<QJsonObject> mentionObject(const QByteArray &data)
{
    return ChatlistModel::typedCustomObject(data, QStringLiteral("member_mentioned"));
}

qint32 sum32(qint64 total)
{
    // The badge takes a 32-bit number; a sum past it stays at the largest.
    return static_cast<qint32>(std::clamp<qint64>(
        total, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

} // namespace

QString plainId(QString conversationId)
{
    conversationId.remove(QStringLiteral("group_"));
    conversationId.remove(QStringLiteral("c2c_"));
    return conversationId;
}

bool qualifiesForRow(const V2TIMConversation &conversation)
{
    if (!conversation.lastMessage)
        return false;
    switch (conversation.lastMessage->elemType()) {
    case V2TIM_ELEM_TYPE_TEXT:
    case V2TIM_ELEM_TYPE_CUSTOM:
    case V2TIM_ELEM_TYPE_IMAGE:
    case V2TIM_ELEM_TYPE_FILE:
    case V2TIM_ELEM_TYPE_FACE:
    case V2TIM_ELEM_TYPE_GROUP_TIPS:
        return true;
    default:
        return false;
    }
}

QString previewText(const V2TIMElem &elem)
{
    if (const auto *text = std::get_if<V2TIMTextElem>(&elem))
        return text->text;
    if (std::holds_alternative<V2TIMImageElem>(elem))
        return QStringLiteral("[图片]");
    if (std::holds_alternative<V2TIMFaceElem>(elem))
        return QStringLiteral("[表情]");
    if (std::holds_alternative<V2TIMFileElem>(elem))
        return QStringLiteral("[文件]");
    if (std::holds_alternative<V2TIMGroupTipsElem>(elem))
        return QStringLiteral("[群操作消息]");
    if (const auto *custom = std::get_if<V2TIMCustomElem>(&elem))
        return mentionDetail(custom->data).value_or(QStringLiteral("[自定义消息]"));
    return QString();
}

std::optional<QString> mentionDetail(const QByteArray &customData)
{
    const std::optional<QJsonObject> object = mentionObject(customData);
    if (!object)
        return std::nullopt;
    const QJsonValue data = object->value(QStringLiteral("data"));
    const QJsonValue detail = data.toObject().value(QStringLiteral("memberDetail"));
    if (!data.isObject() || !detail.isString())
        return std::nullopt;
    return detail.toString();
}

bool mentionsUser(const V2TIMMessage &message, const QString &userId)
{
    const V2TIMCustomElem *custom = message.customElem();
    if (message.isRead || !custom || userId.isEmpty())
        return false;
    const std::optional<QJsonObject> object = mentionObject(custom->data);
    if (!object)
        return false;
    const QJsonValue data = object->value(QStringLiteral("data"));
    const QJsonValue ids = data.toObject().value(QStringLiteral("memberIds"));
    if (!data.isObject() || !ids.isArray())
        return false;
    const QJsonArray array = ids.toArray();
    if (!std::all_of(array.begin(), array.end(), [](const QJsonValue &v) { return v.isString(); }))
        return false;
    return std::any_of(array.begin(), array.end(),
        [&userId](const QJsonValue &v) { return v.toString() == userId; });
}

std::optional<QDateTime> messageTime(const V2TIMMessage &message)
{
    if (message.timestamp <= 0)
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(message.timestamp);
}

bool sameId(const std::optional<QString> &a, const std::optional<QString> &b)
{
    return a == b; // an absent id equals only an absent id
}

void sortRowsNewestFirst(QList<MessageListModelPtr> &rows)
{
    const auto key
        = [](const MessageListModelPtr &row) { return row ? row->receiveTimeInterval() : 0; };
    std::stable_sort(rows.begin(), rows.end(),
        [&key](const MessageListModelPtr &a, const MessageListModelPtr &b) {
            return key(a) > key(b);
        });
}

void moveToTop(QList<MessageListModelPtr> &rows, const std::optional<QString> &id)
{
    std::stable_partition(rows.begin(), rows.end(),
        [&id](const MessageListModelPtr &row) { return row && sameId(row->userId, id); });
}

QList<MessageListModelPtr> searchRows(const QList<MessageListModelPtr> &rows, const QString &text)
{
    if (text.isEmpty())
        return rows;
    const QString needle = text.toLower();
    QList<MessageListModelPtr> found;
    for (const MessageListModelPtr &row : rows) {
        if (!row || !row->userName || row->userName->isEmpty())
            continue;
        if (row->userName->toLower().contains(needle))
            found.append(row);
    }
    return found;
}

qint32 unreadTotal(const QList<MessageListModelPtr> &rows)
{
    qint64 total = 0;
    for (const MessageListModelPtr &row : rows)
        if (row)
            total += row->unreadNum;
    return sum32(total);
}

qint32 unreadTotal(const QList<V2TIMConversationPtr> &conversations)
{
    qint64 total = 0;
    for (const V2TIMConversationPtr &conversation : conversations)
        if (conversation)
            total += conversation->unreadCount;
    return sum32(total);
}

} // namespace ConversationRows

#pragma once

#include "platform/im/V2TIMTypes.h"

#include <QJsonArray>
#include <QJsonObject>

// The values of the IM service as they travel to and from its endpoint (and
// in the in-memory service of the tests): one JSON object per value.
namespace V2TIMCodec {

QJsonObject fromMessage(const V2TIMMessage &message);
// isSelf is worked out against the logged-in user.
V2TIMMessagePtr toMessage(const QJsonObject &o, const QString &loginUser);
QList<V2TIMMessagePtr> toMessages(const QJsonArray &a, const QString &loginUser);

QJsonObject fromConversation(const V2TIMConversation &conversation);
V2TIMConversationPtr toConversation(const QJsonObject &o, const QString &loginUser);
QList<V2TIMConversationPtr> toConversations(const QJsonArray &a, const QString &loginUser);

QJsonObject fromElem(const V2TIMElem &elem);
V2TIMElem toElem(const QJsonObject &o);

QJsonObject fromMember(const V2TIMGroupMemberFullInfo &m);
std::shared_ptr<V2TIMGroupMemberFullInfo> toMember(const QJsonObject &o);

QJsonObject fromGroupInfo(const V2TIMGroupInfo &info);
std::shared_ptr<V2TIMGroupInfo> toGroupInfo(const QJsonObject &o);

std::shared_ptr<V2TIMUserFullInfo> toUser(const QJsonObject &o);

// "c2c_<user>" / "group_<group>" split; false for anything else.
bool splitConversationID(const QString &conversationID, int *type, QString *id);

} // namespace V2TIMCodec

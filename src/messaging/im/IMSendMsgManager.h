#pragma once

#include "platform/im/V2TIMTypes.h"

#include <QString>
#include <any>
#include <functional>
#include <optional>
#include <variant>

// An IM failure as the chats show it.
class IMFailure
{
public:
    IMFailure() = default;
    // An empty description reads "出错".
    IMFailure(qint32 code, const QString &reason);

    qint32 errCode = 0;
    QString errReason;
};

// The outcome of one IM operation: msgSucceed with a value, or msgFailed.
template<typename Success, typename Failure> class IMSendMsgResultOf
{
public:
    static IMSendMsgResultOf msgSucceed(Success value)
    {
        return IMSendMsgResultOf(std::move(value));
    }
    static IMSendMsgResultOf msgFailed(Failure failure)
    {
        return IMSendMsgResultOf(std::move(failure));
    }

    bool isSucceed() const { return m_value.index() == 0; }
    const Success &success() const { return std::get<0>(m_value); }
    const Failure &failure() const { return std::get<1>(m_value); }

private:
    explicit IMSendMsgResultOf(Success s)
        : m_value(std::in_place_index<0>, std::move(s))
    {
    }
    explicit IMSendMsgResultOf(Failure f)
        : m_value(std::in_place_index<1>, std::move(f))
    {
    }
    std::variant<Success, Failure> m_value;
};
using IMSendMsgResult = IMSendMsgResultOf<std::any, IMFailure>;

// One message to send, with how the service should treat it.
class IMMessageModel
{
public:
    IMMessageModel(V2TIMMessagePtr msg, std::optional<QString> singleReceiver,
        std::optional<QString> groupId, int priority = 2, bool onlineUserOnly = false,
        const QString &desc = QString());

    V2TIMMessagePtr msg;
    std::optional<QString> singleReceiver;
    std::optional<QString> groupId;
    int priority = 2;
    bool onlineUserOnly = false;
    V2TIMOfflinePushInfo offlinePushInfo;
};

// Sending, read marks and history through the IM service, each outcome
// handed to one completion. Holds no state between calls (an unconfirmed
// send keeps its own until its fate is known).
//
// Main thread; completions run there.
class IMSendMsgManager
{
public:
    using Completion = std::function<void(const IMSendMsgResult &)>;

    static IMSendMsgManager &shared();

    // Success carries the text "发送成功". A send whose answer did not come
    // in time is not a failed one: unconfirmed (when given) is told at once,
    // and the completion waits until the service answers again and tells by
    // the message's id whether it arrived: kept, success; not kept (it never
    // will be then), the send's failure. The wait goes on over a new login;
    // a sign-out (or another user's login) ends it with the failure.
    void sendMessage(const IMMessageModel &model, std::function<void(quint32 percent)> progress,
        Completion completion, std::function<void()> unconfirmed = {});
    // Between two asks for the fate of an unconfirmed message (tests shorten it).
    static inline int recheckMs = 2000;
    // Success carries the text "设置消息已读成功".
    void markAsRead(const QString &id, bool isGroup, Completion completion);
    // Only up to the message of upToSeq (0: all): one that came after what
    // the teacher saw stays unread.
    void markAsRead(const QString &id, bool isGroup, qint64 upToSeq, Completion completion);
    // Success carries a QList<V2TIMMessagePtr>, newest first (empty at the end).
    void getHistoryMessages(const V2TIMMessagePtr &lastMsg, int count, const QString &id,
        bool isGroup, Completion completion);

private:
    IMSendMsgManager() = default;
};

/*
 * Turns the IM service's separate success and failure callbacks into one IMSendMsgResult for one
 * completion. Sends, read marks and history requests go to the shared V2TIMManager, mostly through
 * the adapters failWith and succeedWith. A send that ends in ErrNoAnswer takes a longer path:
 * learnFate looks the message up by its id and repeats on a timer until the lookup is answered or
 * no one is left to ask. What such a wait needs travels in the lambda captures, so several can run
 * side by side.
 */
#include "messaging/im/IMSendMsgManager.h"

#include "platform/im/V2TIMManager.h"
#include "platform/im/V2TIMUnanswered.h"

#include <QTimer>

IMFailure::IMFailure(qint32 code, const QString &reason)
    : errCode(code)
    , errReason(reason.isEmpty() ? QStringLiteral("出错") : reason)
{
}

IMMessageModel::IMMessageModel(V2TIMMessagePtr message, std::optional<QString> receiver,
    std::optional<QString> group, int prio, bool onlineOnly, const QString &desc)
    : msg(std::move(message))
    , singleReceiver(std::move(receiver))
    , groupId(std::move(group))
    , priority(prio)
    , onlineUserOnly(onlineOnly)
{
    // Only the description is set here; the other push fields keep their defaults.
    offlinePushInfo.desc = desc;
}

IMSendMsgManager &IMSendMsgManager::shared()
{
    static IMSendMsgManager instance;
    return instance;
}

namespace {
V2TIMFail failWith(const IMSendMsgManager::Completion &completion)
{
    // The completion is captured by value because the answer can come after the caller's own copy
    // is gone. With an empty completion the outcome is dropped.
    return [completion](int code, const QString &desc) {
        if (completion)
            completion(IMSendMsgResult::msgFailed(IMFailure(code, desc)));
    };
}

V2TIMSucc succeedWith(const IMSendMsgManager::Completion &completion, const QString &text)
{
    // The text enters the result's std::any as a QString, so a reader must any_cast to exactly
    // that type.
    return [completion, text] {
        if (completion)
            completion(IMSendMsgResult::msgSucceed(text));
    };
}

// Asks the service for a message whose send went unanswered until it
// answers: the answer is final (an id it does not hold is never kept later).
void learnFate(const V2TIMMessagePtr &message, const IMFailure &failure,
    const IMSendMsgManager::Completion &completion)
{
    V2TIMManager &im = V2TIMManager::sharedInstance();
    im.findMessages(
        {message->msgID},
        [message, failure, completion](const QList<V2TIMMessagePtr> &kept) {
            // An answered lookup with an empty list, or with a null first entry, counts as not
            // arrived.
            const bool arrived = !kept.isEmpty() && kept.first();
            // Done ahead of the completion check, so the sender's message object is updated even
            // when nobody waits for the outcome, and before anyone is told of it.
            if (arrived)
                message->takeKept(*kept.first());
            if (!completion)
                return;
            completion(arrived ? IMSendMsgResult::msgSucceed(QStringLiteral("发送成功"))
                               : IMSendMsgResult::msgFailed(failure));
        },
        [message, failure, completion](int code, const QString &) {
            V2TIMManager &im = V2TIMManager::sharedInstance();
            // The lookup's own code only decides whether to ask again; what the completion gets is
            // the failure of the send.
            const bool unanswered = imUnanswered(code);
            // Between a refused login and the next one (a new signature on
            // its way) the sender comes back: only a sign-out, or another
            // user signed in, leaves no one to ask.
            const QString user = im.getLoginUser();
            const bool senderGone = im.signedOut() || (!user.isEmpty() && user != message->sender);
            if (!unanswered || senderGone) {
                if (completion)
                    completion(IMSendMsgResult::msgFailed(failure));
                return;
            }
            // The next lookup starts only after the last one failed, so a message has one at a
            // time. There is no limit on the rounds. The timer is bound to the manager and does
            // not fire once that is destroyed.
            QTimer::singleShot(IMSendMsgManager::recheckMs, &im,
                [message, failure, completion] { learnFate(message, failure, completion); });
        });
}
} // namespace

void IMSendMsgManager::sendMessage(const IMMessageModel &model,
    std::function<void(quint32)> progress, Completion completion, std::function<void()> unconfirmed)
{
    const V2TIMMessagePtr message = model.msg;
    const V2TIMFail fail = failWith(completion);
    V2TIMManager::sharedInstance().sendMessage(
        model.msg, model.singleReceiver.value_or(QString()), model.groupId.value_or(QString()),
        model.priority, model.onlineUserOnly, model.offlinePushInfo,
        [progress](quint32 percent) {
            if (progress)
                progress(percent);
        },
        succeedWith(completion, QStringLiteral("发送成功")),
        [message, fail, completion, unconfirmed](int code, const QString &desc) {
            // Any other code is a final failure. Without a message there is no id to look up, so
            // that case ends here too.
            if (code != V2TIMManager::ErrNoAnswer || !message) {
                fail(code, desc);
                return;
            }
            // Told before the lookup starts, so it comes ahead of the completion.
            if (unconfirmed)
                unconfirmed();
            learnFate(message, IMFailure(code, desc), completion);
        });
}

void IMSendMsgManager::markAsRead(const QString &id, bool isGroup, Completion completion)
{
    markAsRead(id, isGroup, 0, std::move(completion));
}

void IMSendMsgManager::markAsRead(
    const QString &id, bool isGroup, qint64 upToSeq, Completion completion)
{
    // One success callback serves both branches, since only one of them runs.
    const V2TIMSucc succ = succeedWith(completion, QStringLiteral("设置消息已读成功"));
    if (isGroup)
        V2TIMManager::sharedInstance().markGroupMessageAsRead(
            id, succ, failWith(completion), upToSeq);
    else
        V2TIMManager::sharedInstance().markC2CMessageAsRead(
            id, succ, failWith(completion), upToSeq);
}

void IMSendMsgManager::getHistoryMessages(const V2TIMMessagePtr &lastMsg, int count,
    const QString &id, bool isGroup, Completion completion)
{
    V2TIMMessageListGetOption option;
    option.count = count;
    if (isGroup)
        option.groupID = id;
    else
        option.userID = id;
    // Pages back in time from lastMsg. As lists come newest first, the last entry of one page is
    // the lastMsg for the next.
    option.getType = V2TIM_GET_CLOUD_OLDER_MSG;
    option.lastMsg = lastMsg;
    V2TIMManager::sharedInstance().getHistoryMessageList(
        option,
        [completion](const QList<V2TIMMessagePtr> &list) {
            if (completion)
                completion(IMSendMsgResult::msgSucceed(list));
        },
        failWith(completion));
}

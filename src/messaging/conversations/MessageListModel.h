#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <memory>
#include <optional>

// One row of the conversation list. The tab's `allMsgArr` and the list's
// `items` hold the same objects, so a change through one shows in the other.
class MessageListModel
{
public:
    std::optional<QString> userName;
    std::optional<QString> userIconUrl;
    std::optional<QString> userLatestWord; // preview of the last message
    std::optional<QString> userId; // the conversation id: "c2c_" or "group_" + id

    const std::optional<QDateTime> &receiveTime() const { return m_receiveTime; }
    // Also sets receiveTimeInterval.
    void setReceiveTime(const std::optional<QDateTime> &time);
    // receiveTime in whole seconds since 1970 (toward zero), 0 without one:
    // the sort key.
    qint64 receiveTimeInterval() const { return m_receiveTimeInterval; }
    void updateReceiveTimeInterval();

    std::optional<int> converType; // 1 one-to-one, 2 group
    qint32 unreadNum = 0;
    bool hasBeenMentioned = false;

private:
    std::optional<QDateTime> m_receiveTime;
    qint64 m_receiveTimeInterval = 0;
};
using MessageListModelPtr = std::shared_ptr<MessageListModel>;
Q_DECLARE_METATYPE(MessageListModelPtr)

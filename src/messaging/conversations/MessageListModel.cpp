#include "messaging/conversations/MessageListModel.h"

void MessageListModel::setReceiveTime(const std::optional<QDateTime> &time)
{
    m_receiveTime = time;
    updateReceiveTimeInterval();
}

void MessageListModel::updateReceiveTimeInterval()
{
    // Milliseconds always fit; dividing truncates toward zero, also before 1970.
    m_receiveTimeInterval
        = m_receiveTime && m_receiveTime->isValid() ? m_receiveTime->toMSecsSinceEpoch() / 1000 : 0;
}

/*
 * Holds the class break state in one shared instance; reset clears the flags and the last reminder
 * but keeps a replaced clock.
 */
#include "classroom/model/LiveRoomClassRestManager.h"

#include <QDateTime>

LiveRoomClassRestManager &LiveRoomClassRestManager::shared()
{
    static LiveRoomClassRestManager instance;
    return instance;
}

void LiveRoomClassRestManager::reset()
{
    forceToRest = false;
    isRestNow = false;
    reminded.reset();
}

qint64 LiveRoomClassRestManager::nowMs() const
{
    if (m_clock)
        return m_clock();
    return QDateTime::currentMSecsSinceEpoch();
}

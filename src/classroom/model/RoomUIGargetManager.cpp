/*
 * Holds one process-wide set of per-member lists and clears or tests all five together.
 */
#include "classroom/model/RoomUIGargetManager.h"

RoomUIGargetManager &RoomUIGargetManager::shared()
{
    static RoomUIGargetManager instance;
    return instance;
}

void RoomUIGargetManager::clearAll()
{
    // Clearing drops the QPointers; the objects they watch are not deleted here.
    mouseTrackViewList.clear();
    rewardList.clear();
    oldLazerViewList.clear();
    memStatusList.clear();
    lianmaiUIList.clear();
}

bool RoomUIGargetManager::isEmpty() const
{
    return mouseTrackViewList.isEmpty() && rewardList.isEmpty() && oldLazerViewList.isEmpty()
        && memStatusList.isEmpty() && lianmaiUIList.isEmpty();
}

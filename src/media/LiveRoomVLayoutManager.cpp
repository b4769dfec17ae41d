/*
 * Keeps one layout state for the whole program and clears its per-classroom part on leaving.
 */
#include "media/LiveRoomVLayoutManager.h"

LiveRoomVLayoutManager &LiveRoomVLayoutManager::shared()
{
    static LiveRoomVLayoutManager instance;
    return instance;
}

void LiveRoomVLayoutManager::resetForLeaving()
{
    cameraDockContainer.clear();
    maxAreaDockContainer.clear();
    isMaxed = false;
    isSharing = false;
}

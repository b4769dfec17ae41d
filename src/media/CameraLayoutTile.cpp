/*
 * Tells the shared layout manager to forget a tile as it is destroyed.
 */
#include "media/CameraLayoutTile.h"

#include "media/LiveRoomVLayoutManager.h"

CameraLayoutTile::~CameraLayoutTile()
{
    LiveRoomVLayoutManager::shared().forget(this);
}

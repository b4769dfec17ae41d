/*
 * Takes a dying tile out of the manager's raw-pointer lists.
 */
#include "media/model/CameraLayoutTile.h"

#include "media/model/LiveRoomVLayoutManager.h"

CameraLayoutTile::~CameraLayoutTile()
{
    LiveRoomVLayoutManager::shared().forget(this);
}

#pragma once

#include <QRectF>
#include <QString>
#include <memory>
#include <optional>

class ClientMemberStatus;

// What the camera dock needs of a participant's tile: its member, the dock
// flags, its frame and visibility. The tile view implements it; tests use
// plain objects. A tile leaves the dock's lists when it is destroyed.
//
// Main thread.
class CameraLayoutTile
{
public:
    CameraLayoutTile() = default;
    CameraLayoutTile(const CameraLayoutTile &) = delete;
    CameraLayoutTile &operator=(const CameraLayoutTile &) = delete;
    virtual ~CameraLayoutTile();

    std::optional<QString> uid; // the member's user id
    bool isInDock = true;
    bool isScale = false; // maximised, on the grid over the documents
    bool dragable = true;
    QRectF originRect; // where the tile returns after a drag inside the dock
    std::shared_ptr<ClientMemberStatus> clientMemProps;

    // The frame in the classroom view, in points.
    virtual QRectF tileFrame() const = 0;
    virtual void setTileFrame(const QRectF &frame) = 0;
    virtual void setTileHidden(bool hidden) = 0;
    virtual bool isTileHidden() const = 0;
    // The dock's layout ends a drag and hides the hover bar.
    virtual void clearMoving() { }
    virtual void hideExtraView() { }
    // Logo visibility from the room's logo setting.
    virtual void setLogoHidden(bool) { }
};

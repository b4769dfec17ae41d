#pragma once

#include "api/ClassroomLayoutTypes.h"

#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

class CameraLayoutTile;

// One cell of the maximised tiles' grid.
struct CameraRect
{
    QRectF rect;
    int idx = 0;
};

// The classroom board's layout: the board (full area) split into the camera
// dock, a strip along one edge holding the docked tiles, and the documents
// area; the tiles in and out of the dock; the logo, hide-all and sharing
// settings that the classroom's parts read. Geometry is in points of the
// classroom view (y down), in doubles; only widgets round.
//
// One instance for the run, shared by every classroom; leaving a classroom
// empties the tile lists (resetForLeaving).
//
// Main thread.
class LiveRoomVLayoutManager
{
public:
    static LiveRoomVLayoutManager &shared();

    bool isSharing = false;
    LogoLocation logoPosition = LogoLocation::logo_middle;
    QPointF pureBlackBoardOrigin; // documents area's origin from the full area's
    QList<CameraLayoutTile *> cameraDockContainer; // tiles in the dock
    QList<CameraLayoutTile *> maxAreaDockContainer; // tiles out of it: free or maximised
    bool isMaxed = false;
    double cap = 0; // left margin of the board in the classroom view
    double topS = 0; // top margin of the board (the 30-point title bar comes below)
    double standardBlackWidth = 1280;
    double standardCameraWidth = 180;
    double standardCameraHeight = 97;
    std::optional<QRectF> fullArea; // the board; absent until a classroom sets it
    qint32 cameraMsgAreaType = 1;
    qint32 logoMsgType = 3;
    CameraViewDockPosition parkPositionFromOuter = CameraViewDockPosition::camera_left;
    CameraViewDockPosition parkPosition = CameraViewDockPosition::camera_left;
    // The camera side the teacher last chose (or was shown) in the settings:
    // a classroom whose entry data has no layout (a temporary one) takes it.
    std::optional<CameraViewDockPosition> chosenCameraSide;
    bool isHiddenAllCamaras = false;
    QRectF cameraViewsDockArea;
    QRectF documentsMaximumArea;
    bool isStudyHubRoom = false; // the classroom's, taken at its first access
    // The tool bar with its tab at the board's trailing edge, in classroom
    // view points: the dock and its tiles keep out of it.
    std::optional<QRectF> toolBarArea;

    // Maximised documents re-fit to the documents area (the document
    // registry's relayoutDocuments).
    std::function<void()> relayoutDocuments;
    // The floating windows follow the board and the documents area, the
    // maximised ones included: called once either has moved or changed size
    // since the windows last stood on them, with the board and the documents
    // area's origin (from the board's) they stood on.
    std::function<void(const QRectF &board, const QPointF &documentsOrigin)> windowsGroundMoved;

    // The lesson teacher's user id; until a classroom sets it, the stored
    // "userId" (empty when missing).
    QString teacherId();
    void setTeacherId(const QString &id) { m_teacherId = id; }

    // A classroom's first access: its board, margins, teacher and room kind;
    // the tile size from the current camera window limits.
    void beginClassroom(
        const QRectF &board, double leftCap, double top, const QString &teacher, bool studyHubRoom);
    // The classroom's view was laid out: the board and the tool bar's place
    // follow.
    void setFullArea(const QRectF &board, const std::optional<QRectF> &toolBar);

    void applyCameraAreaType();
    void computeAreas();
    void updateDockPresence();
    void layoutDock();
    void layoutMaxArea();
    // Areas and both tile groups again (after the member list changed).
    void relayoutAfterResize();
    void setCameraDocked(CameraLayoutTile *tile, bool docked);
    void setCameraInMaxArea(bool outOfDock, CameraLayoutTile *tile);
    // The 1-point divider along the dock's inner edge.
    QRectF placeDivideLine() const;
    void dockCamera(CameraLayoutTile *tile);
    void setAllCamerasHidden(bool hidden);
    void layoutCamerasForScreenShare();
    void removeCamera(const QString &uid);
    // The grid of count cells over width × height; empty for a count below 1.
    static QList<CameraRect> gridRects(int count, double width, double height);

    // A room settings message: camera area type, logo type, camera area
    // shown, each when present.
    void applyClassroomSettings(std::optional<qint32> areaType, std::optional<qint32> logoType,
        std::optional<bool> areaShown);

    // Where the pointer stood (screen points) when the room moved the layout
    // under it: clicks there were aimed at what stood there before, so the
    // board takes none of them for ink until the pointer moves on.
    std::optional<QPoint> layoutMovedUnderPointer;
    // Whether a board press at `globalPos` is such a click; one elsewhere
    // ends the watch.
    bool pressAimedBeforeLayoutMoved(const QPoint &globalPos);

    // The size of a docked tile for the current board (zero without one).
    QSizeF tileSize() const;
    // The frame of a maximised window (documents, media, homework): the
    // documents area from the board's origin, as is when there is no board.
    QRectF maximisedFrame() const;

    // Leaving a classroom: both tile lists emptied, the maximised, sharing
    // and hide-all flags cleared; the rest carries into the next classroom.
    void resetForLeaving();
    // Tests: back to the values of a new instance.
    void resetForTesting();

    // A destroyed tile leaves both lists.
    void forget(CameraLayoutTile *tile);

private:
    LiveRoomVLayoutManager() = default;
    static void sortTiles(QList<CameraLayoutTile *> &tiles);
    // computeAreas without telling the windows: a caller that changes the
    // areas further tells them once it is done.
    void splitBoard();
    // Tells the windows when the board or the documents area differ from
    // what they stand on.
    void settleWindows();
    // Where the tool bar begins when it stands beside the band [top, bottom)
    // of the board.
    std::optional<double> toolBarLeftBeside(double top, double bottom) const;
    void relayout();

    std::optional<QString> m_teacherId;
    // The board and the documents area the windows stand on.
    std::optional<std::pair<QRectF, QRectF>> m_windowsGround;
};

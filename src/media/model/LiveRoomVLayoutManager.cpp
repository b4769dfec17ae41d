/*
 * Divides the classroom board between a camera dock along one side and the documents, and frames
 * the camera tiles in the dock or in a grid over the documents. The board, the tool bar and the
 * dock's side give the two areas; the tiles are then sorted and framed from those areas, so the
 * areas must be computed first. Tiles sit as raw pointers in two lists, one for the dock and one
 * for the maximised area, and move between them by uid. Listeners hear of changes through
 * relayoutDocuments and windowsGroundMoved.
 */
#include "media/model/LiveRoomVLayoutManager.h"

#include "core/Log.h"
#include "core/Preferences.h"
#include "media/model/CameraLayoutTile.h"
#include "media/model/ClientMemberStatus.h"
#include "media/model/LiveRoomViewSizeManager.h"

#include <algorithm>
#include <cmath>

namespace {

bool sameUid(const CameraLayoutTile *a, const std::optional<QString> &uid)
{
    return a->uid == uid; // two absent uids count as equal
}

bool listHas(const QList<CameraLayoutTile *> &list, const std::optional<QString> &uid)
{
    return std::any_of(
        list.begin(), list.end(), [&](const CameraLayoutTile *t) { return sameUid(t, uid); });
}

void removeUid(QList<CameraLayoutTile *> &list, const std::optional<QString> &uid)
{
    list.removeIf([&](const CameraLayoutTile *t) { return sameUid(t, uid); });
}

bool hasRole(const CameraLayoutTile *tile, int role)
{
    // A tile without a member record, or whose record carries no role, matches no role.
    return tile->clientMemProps && tile->clientMemProps->memPro.has_role()
        && int(tile->clientMemProps->memPro.role()) == role;
}

} // namespace

LiveRoomVLayoutManager &LiveRoomVLayoutManager::shared()
{
    static LiveRoomVLayoutManager instance;
    return instance;
}

QString LiveRoomVLayoutManager::teacherId()
{
    // The id is read from the preferences once and then cached, even when it is empty; a stored
    // value that is not a string counts as empty.
    if (!m_teacherId) {
        const QVariant stored = Preferences::shared().value(PrefKeys::userId);
        m_teacherId = stored.typeId() == QMetaType::QString ? stored.toString() : QString();
    }
    return *m_teacherId;
}

// Only records the classroom's figures. The dock and document areas keep their old values until a
// later call, such as applyCameraAreaType, computes them.
void LiveRoomVLayoutManager::beginClassroom(
    const QRectF &board, double leftCap, double top, const QString &teacher, bool studyHubRoom)
{
    // Taken anew for every classroom: a later one may sit on another screen,
    // and the layout configuration may have arrived since.
    cap = leftCap;
    topS = top;
    const LimitWindowModel &camera = LiveRoomViewSizeManager::shared().cameraWinow;
    standardCameraWidth = camera.minW;
    standardCameraHeight = camera.minH;
    fullArea = board;
    toolBarArea.reset();
    // The windows of this classroom are placed on its own board.
    m_windowsGround.reset();
    m_teacherId = teacher;
    isStudyHubRoom = studyHubRoom;
}

void LiveRoomVLayoutManager::setFullArea(const QRectF &board, const std::optional<QRectF> &toolBar)
{
    if (fullArea && *fullArea == board && toolBarArea == toolBar)
        return;
    fullArea = board;
    toolBarArea = toolBar;
    // The areas must be up to date before relayoutDocuments runs, since its listener may read
    // them.
    relayoutAfterResize();
    if (relayoutDocuments)
        relayoutDocuments();
}

QSizeF LiveRoomVLayoutManager::tileSize() const
{
    if (!fullArea || standardBlackWidth <= 0)
        return QSizeF();
    // Both sides scale with the board's width. If standardBlackWidth were 1280, a 180 by 97 camera
    // on a board 1920 wide would become 270 by 145.5.
    const double s = fullArea->width() / standardBlackWidth;
    return QSizeF(standardCameraWidth * s, standardCameraHeight * s);
}

QRectF LiveRoomVLayoutManager::maximisedFrame() const
{
    // The areas share the board's coordinate system; the result is relative to the board's
    // top-left corner.
    QRectF frame = documentsMaximumArea;
    if (fullArea)
        frame.translate(-fullArea->topLeft());
    return frame;
}

void LiveRoomVLayoutManager::applyCameraAreaType()
{
    CameraViewDockPosition side = CameraViewDockPosition::camera_left;
    switch (cameraMsgAreaType) {
    case 2:
        side = CameraViewDockPosition::camera_right;
        break;
    case 3:
        side = CameraViewDockPosition::camera_top;
        break;
    case 4:
        side = CameraViewDockPosition::camera_bottom;
        break;
    // Any value other than 2, 3 or 4 docks the cameras on the left.
    default:
        break;
    }
    parkPosition = side;
    // Keeps the chosen side, which later layouts copy back into parkPosition.
    parkPositionFromOuter = side;
    computeAreas();
}

// Reports through windowsGroundMoved that the board or the documents' area has changed since the
// last call. The first ground after a reset is only remembered, as there is no earlier one to move
// windows from. The callback gets the old board and the old offset of the documents within it.
void LiveRoomVLayoutManager::settleWindows()
{
    if (!fullArea)
        return;
    const std::pair<QRectF, QRectF> ground(*fullArea, documentsMaximumArea);
    if (m_windowsGround == ground)
        return;
    // The new ground is stored before the callback runs, so a nested call with the same ground
    // returns early.
    const std::optional<std::pair<QRectF, QRectF>> before = std::exchange(m_windowsGround, ground);
    if (!before)
        return;
    if (windowsGroundMoved)
        windowsGroundMoved(before->first, before->second.topLeft() - before->first.topLeft());
}

// Gives the x at which a dock or row spanning top to bottom has to end to stay clear of the tool
// bar, or nullopt when the bar does not reach into that span. Touching is not overlapping: a bar
// that starts at 100 leaves a span of 0 to 100 alone.
std::optional<double> LiveRoomVLayoutManager::toolBarLeftBeside(double top, double bottom) const
{
    if (!toolBarArea || !fullArea || toolBarArea->isEmpty())
        return std::nullopt;
    if (toolBarArea->bottom() <= top || toolBarArea->top() >= bottom)
        return std::nullopt;
    if (toolBarArea->left() >= fullArea->right())
        return std::nullopt;
    return std::max(fullArea->left(), toolBarArea->left());
}

void LiveRoomVLayoutManager::computeAreas()
{
    // The split comes first because settleWindows compares the documents' area it produces.
    splitBoard();
    settleWindows();
}

void LiveRoomVLayoutManager::splitBoard()
{
    if (!fullArea)
        return;
    const QRectF f = *fullArea;
    const double x = f.x(), y = f.y(), W = f.width(), H = f.height();
    const QSizeF cam = tileSize();
    const double camW = cam.width(), camH = cam.height();
    // The tool bar stands at the board's trailing edge: a dock there, or a
    // row beside it, ends where the bar begins.
    switch (parkPosition) {
    case CameraViewDockPosition::camera_left:
        cameraViewsDockArea = QRectF(x, y, camW, H);
        documentsMaximumArea = QRectF(x + camW, y, W - camW, H);
        break;
    case CameraViewDockPosition::camera_right: {
        // On a board 1280 wide at x 0, with 180 wide tiles and a bar starting at 1240, the dock
        // runs from 1060 to 1240 and the documents get 0 to 1060.
        const double right = toolBarLeftBeside(y, y + H).value_or(x + W);
        cameraViewsDockArea = QRectF(right - camW, y, camW, H);
        documentsMaximumArea = QRectF(x, y, std::max(0.0, right - camW - x), H);
        break;
    }
    case CameraViewDockPosition::camera_top: {
        // The bar shortens only the camera row; the documents below keep the full width.
        const double right = toolBarLeftBeside(y, y + camH).value_or(x + W);
        cameraViewsDockArea = QRectF(x, y, right - x, camH);
        documentsMaximumArea = QRectF(x, y + camH, W, H - camH);
        break;
    }
    case CameraViewDockPosition::camera_bottom: {
        const double right = toolBarLeftBeside(y + H - camH, y + H).value_or(x + W);
        cameraViewsDockArea = QRectF(x, y + H - camH, right - x, camH);
        documentsMaximumArea = QRectF(x, y, W, H - camH);
        break;
    }
    }
    // Relative to the board, so moving the whole board leaves it unchanged.
    pureBlackBoardOrigin = documentsMaximumArea.topLeft() - f.topLeft();
}

// Decides whether the dock takes room from the documents: it does when it holds a tile and the
// cameras are not hidden. Only areas are set here; the callers run layoutDock afterwards to frame
// the tiles.
void LiveRoomVLayoutManager::updateDockPresence()
{
    // While every camera is hidden the documents keep the whole board, even
    // when a member's (hidden) tile joins the dock.
    if (isHiddenAllCamaras && fullArea) {
        const QSizeF before = documentsMaximumArea.size();
        parkPosition = parkPositionFromOuter;
        // The split still runs while hidden because layoutDock frames the hidden tiles in
        // cameraViewsDockArea. The documents' area it sets is overwritten next, and only then are
        // the windows settled, so they never see the intermediate split.
        splitBoard();
        documentsMaximumArea = *fullArea;
        pureBlackBoardOrigin = QPointF(0, 0);
        settleWindows();
        if (before != documentsMaximumArea.size() && relayoutDocuments)
            relayoutDocuments();
        return;
    }
    if (!cameraDockContainer.isEmpty()) {
        // Has to be read before computeAreas overwrites it. Documents as large as the board mean
        // that the dock had no room until now.
        const bool hadNoRoom = fullArea && documentsMaximumArea.size() == fullArea->size();
        parkPosition = parkPositionFromOuter;
        computeAreas();
        if (hadNoRoom && relayoutDocuments)
            relayoutDocuments();
        return;
    }
    if (!fullArea)
        return;
    const QSizeF before = documentsMaximumArea.size();
    documentsMaximumArea = *fullArea;
    pureBlackBoardOrigin = QPointF(0, 0);
    settleWindows();
    if (before != documentsMaximumArea.size() && relayoutDocuments)
        relayoutDocuments();
}

void LiveRoomVLayoutManager::sortTiles(QList<CameraLayoutTile *> &tiles)
{
    // Earliest upstagetime first; a tile without a member record counts as 0. Ties keep their
    // order.
    std::stable_sort(tiles.begin(), tiles.end(), [](CameraLayoutTile *a, CameraLayoutTile *b) {
        const auto time = [](const CameraLayoutTile *t) -> quint64 {
            return t->clientMemProps ? t->clientMemProps->memPro.upstagetime() : 0;
        };
        return time(a) < time(b);
    });
    // Transactors, then class teachers, then teachers to the front: each
    // moved tile goes in front of those moved before it.
    for (const int role : {3, 4, 2}) {
        // Index 0 can be skipped, as a match there is already in front. Two teachers with times 5
        // and 9 come out as 9, 5, because the later one is moved last.
        for (qsizetype i = 1; i < tiles.size(); ++i)
            if (hasRole(tiles[i], role))
                tiles.move(i, 0);
    }
}

// Sorts and frames the docked tiles inside cameraViewsDockArea, which must already be current. It
// also resets their flags, so a tile back from the grid can be dragged again.
void LiveRoomVLayoutManager::layoutDock()
{
    if (!fullArea)
        return;
    for (CameraLayoutTile *tile : std::as_const(cameraDockContainer)) {
        tile->isInDock = true;
        tile->isScale = false;
        tile->dragable = true;
    }
    consoleLog(QStringLiteral("cameraDockCamsNums:") + QString::number(cameraDockContainer.size()));
    sortTiles(cameraDockContainer);
    const QSizeF size = tileSize();
    double tileW = size.width(), tileH = size.height();
    const qsizetype n = cameraDockContainer.size();
    if (n == 0)
        return;
    const QRectF D = cameraViewsDockArea;
    const bool row = parkPosition == CameraViewDockPosition::camera_top
        || parkPosition == CameraViewDockPosition::camera_bottom;
    // A row that the tool bar shortens holds its tiles smaller rather than
    // running under the bar.
    double rowY = D.y();
    if (row && D.right() < fullArea->right()) {
        // A study hub row is shifted right by half a tile below, which costs a whole tile's width
        // in a centred row.
        const double hub = isStudyHubRoom ? 1.0 : 0.0;
        // Half a point to spare: the last tile never touches the bar.
        const double widest = (D.width() - 2.0 * double(n) + 1.5) / (double(n) + hub);
        // Four tiles in a row 500 wide may each take (500 - 8 + 1.5) / 4 = 123.375; the first then
        // starts 0.25 in and the last ends at 499.75. Width and height shrink by the same factor.
        if (tileW > widest && tileW > 0) {
            const double k = std::max(0.0, widest) / tileW;
            tileW *= k;
            tileH *= k;
            // Keeps a shrunken bottom row on the board's lower edge.
            if (parkPosition == CameraViewDockPosition::camera_bottom)
                rowY = D.bottom() - tileH;
        }
    }
    // Centres the row with 2 points between tiles. Three 180 wide tiles in 1280 give (1280 - 540 -
    // 8) / 2 = 366, and the first starts at 368 once its own gap is added.
    double x0 = D.x() + (D.width() - double(n) * tileW - double(n + 1) * 2) * 0.5;
    double y0 = D.y();
    if (isStudyHubRoom) {
        // Rows use only x0 and columns only y0: a row moves half a tile right, a column starts one
        // tile lower.
        x0 += 0.5 * tileW;
        y0 += tileH;
    }
    for (qsizetype i = 0; i < n; ++i) {
        CameraLayoutTile *tile = cameraDockContainer[i];
        const QRectF frame = row
            ? QRectF(x0 + double(i) * tileW + 2.0 * double(i + 1), rowY, tileW, tileH)
            : QRectF(D.x(), y0 + double(i) * (tileH + 1), tileW, tileH);
        tile->setTileFrame(frame);
        tile->originRect = frame;
        tile->hideExtraView();
        tile->clearMoving();
    }
}

void LiveRoomVLayoutManager::layoutMaxArea()
{
    sortTiles(maxAreaDockContainer);
    if (maxAreaDockContainer.isEmpty()) {
        isMaxed = false;
        return;
    }
    // One scaled tile is enough to pull the whole list into the grid. Until then the tiles outside
    // the dock keep their own frames.
    if (std::any_of(maxAreaDockContainer.begin(), maxAreaDockContainer.end(),
            [](const CameraLayoutTile *t) { return t->isScale; }))
        isMaxed = true;
    if (!isMaxed)
        return;
    const QRectF docs = documentsMaximumArea;
    const QList<CameraRect> cells
        = gridRects(int(maxAreaDockContainer.size()), docs.width(), docs.height());
    for (qsizetype i = 0; i < maxAreaDockContainer.size() && i < cells.size(); ++i) {
        CameraLayoutTile *tile = maxAreaDockContainer[i];
        tile->isScale = true;
        tile->dragable = false;
        // The grid's cells start at 0,0, so they are shifted to the documents' corner.
        tile->setTileFrame(cells[i].rect.translated(docs.topLeft()));
    }
}

void LiveRoomVLayoutManager::relayoutAfterResize()
{
    // Both layouts below read the areas set here.
    updateDockPresence();
    layoutDock();
    layoutMaxArea();
}

// Splits an A by B area into n cells, numbered row by row. Rows are equally high and each fills
// the full width, so a row with fewer tiles has wider cells.
QList<CameraRect> LiveRoomVLayoutManager::gridRects(int n, double A, double B)
{
    QList<CameraRect> cells;
    if (n < 1)
        return cells;
    int rows = int(std::sqrt(double(n)));
    // The two loops correct any rounding in sqrt, leaving the largest row count whose square is at
    // most n.
    while (rows * rows > n)
        --rows;
    while ((rows + 1) * (rows + 1) <= n)
        ++rows;
    const int cols = (n + rows - 1) / rows;
    QList<int> perRow;
    // When one tile is left over after rows of cols - 1, the last row takes it: 5 tiles become 2
    // and 3, and 10 become 3, 3 and 4. Otherwise the last row is the short one, as with 11: 4, 4
    // and 3.
    if (n >= 2 && n - rows * (cols - 1) == 1) {
        for (int i = 0; i < rows - 1; ++i)
            perRow.append(cols - 1);
        perRow.append(cols);
    } else {
        for (int i = 0; i < rows - 1; ++i)
            perRow.append(cols);
        perRow.append(n - (rows - 1) * cols);
    }
    int idx = 0;
    for (int i = 0; i < perRow.size(); ++i) {
        const int k = perRow[i];
        for (int j = 0; j < k; ++j) {
            cells.append({QRectF(j * (A / k), i * (B / rows), A / k, B / rows), idx});
            ++idx;
        }
    }
    return cells;
}

// Moves a tile between the lists by uid, so a second tile with a listed uid is not added. The
// maximised area is not laid out here: a tile taken out of the dock gets no new frame from this
// call.
void LiveRoomVLayoutManager::setCameraDocked(CameraLayoutTile *tile, bool docked)
{
    if (!tile)
        return;
    if (docked) {
        if (!listHas(cameraDockContainer, tile->uid)) {
            tile->isInDock = true;
            tile->isScale = false;
            tile->dragable = true;
            cameraDockContainer.append(tile);
        }
        removeUid(maxAreaDockContainer, tile->uid);
    } else {
        if (!listHas(maxAreaDockContainer, tile->uid)) {
            tile->isInDock = false;
            maxAreaDockContainer.append(tile);
        }
        removeUid(cameraDockContainer, tile->uid);
    }
    updateDockPresence();
    layoutDock();
}

// Unlike setCameraDocked, this also lays out the grid. It does not set isScale, so the grid forms
// only if a listed tile is already scaled or isMaxed is set.
void LiveRoomVLayoutManager::setCameraInMaxArea(bool outOfDock, CameraLayoutTile *tile)
{
    if (!tile)
        return;
    if (outOfDock) {
        tile->isInDock = false;
        if (!listHas(maxAreaDockContainer, tile->uid))
            maxAreaDockContainer.append(tile);
        removeUid(cameraDockContainer, tile->uid);
    } else {
        tile->isInDock = true;
        if (!listHas(cameraDockContainer, tile->uid))
            cameraDockContainer.append(tile);
        removeUid(maxAreaDockContainer, tile->uid);
    }
    updateDockPresence();
    layoutDock();
    layoutMaxArea();
}

// The line is one point thick and lies just outside the dock, on the documents' side.
QRectF LiveRoomVLayoutManager::placeDivideLine() const
{
    const QRectF D = cameraViewsDockArea;
    switch (parkPosition) {
    case CameraViewDockPosition::camera_left:
        return QRectF(D.right(), D.top(), 1, D.height());
    case CameraViewDockPosition::camera_right:
        return QRectF(D.left() - 1, D.top(), 1, D.height());
    case CameraViewDockPosition::camera_top:
        return QRectF(D.left(), D.bottom(), D.width(), 1);
    case CameraViewDockPosition::camera_bottom:
        return QRectF(D.left(), D.top() - 1, D.width(), 1);
    }
    return QRectF();
}

void LiveRoomVLayoutManager::dockCamera(CameraLayoutTile *tile)
{
    if (!tile)
        return;
    // The tile joins the dock's list but stays hidden, and the documents keep the whole board
    // through updateDockPresence.
    if (isHiddenAllCamaras) {
        tile->isScale = false;
        tile->dragable = true;
        setCameraDocked(tile, true);
        tile->setTileHidden(true);
        return;
    }
    setCameraDocked(tile, true);
    parkPosition = parkPositionFromOuter;
    computeAreas();
    layoutDock();
    layoutMaxArea();
    if (relayoutDocuments)
        relayoutDocuments();
}

void LiveRoomVLayoutManager::setAllCamerasHidden(bool hidden)
{
    if (hidden)
        isMaxed = false;
    isHiddenAllCamaras = hidden;
    for (CameraLayoutTile *tile : std::as_const(cameraDockContainer))
        tile->setTileHidden(hidden);
    for (CameraLayoutTile *tile : std::as_const(maxAreaDockContainer))
        tile->setTileHidden(hidden);
    if (!hidden) {
        parkPosition = parkPositionFromOuter;
        computeAreas();
        layoutDock();
    } else if (fullArea) {
        documentsMaximumArea = *fullArea;
        pureBlackBoardOrigin = QPointF(0, 0);
        // Maximised tiles join the dock's list, so showing the cameras again brings them back in
        // the dock and not on the grid. Both lists were hidden above, before the merge.
        cameraDockContainer.append(maxAreaDockContainer);
        maxAreaDockContainer.clear();
        settleWindows();
    }
    if (relayoutDocuments)
        relayoutDocuments();
}

// Gathers all tiles into the dock's list and frames them for sharing. A bottom dock becomes a
// centred row along the board's top edge and a right dock a column at its left edge, both without
// gaps; left and top use the usual dock layout.
void LiveRoomVLayoutManager::layoutCamerasForScreenShare()
{
    for (CameraLayoutTile *tile : std::as_const(maxAreaDockContainer))
        if (!cameraDockContainer.contains(tile))
            cameraDockContainer.append(tile);
    maxAreaDockContainer.clear();
    if (!fullArea)
        return;
    const QSizeF size = tileSize();
    const double tileW = size.width(), tileH = size.height();
    const qsizetype n = cameraDockContainer.size();
    const QRectF f = *fullArea;
    switch (parkPosition) {
    case CameraViewDockPosition::camera_bottom:
        for (qsizetype i = 0; i < n; ++i) {
            const QRectF frame(f.x() + (f.width() - double(n) * tileW) * 0.5 + double(i) * tileW,
                f.y(), tileW, tileH);
            cameraDockContainer[i]->setTileFrame(frame);
            cameraDockContainer[i]->originRect = frame;
        }
        break;
    case CameraViewDockPosition::camera_right:
        for (qsizetype i = 0; i < n; ++i) {
            const QRectF frame(f.x(), f.y() + double(i) * tileH, tileW, tileH);
            cameraDockContainer[i]->setTileFrame(frame);
            cameraDockContainer[i]->originRect = frame;
        }
        break;
    case CameraViewDockPosition::camera_left:
    case CameraViewDockPosition::camera_top:
        layoutDock();
        break;
    }
}

void LiveRoomVLayoutManager::removeCamera(const QString &uid)
{
    // A tile without a uid never matches here, unlike in sameUid.
    const auto matches = [&](const CameraLayoutTile *t) { return t->uid && *t->uid == uid; };
    cameraDockContainer.removeIf(matches);
    maxAreaDockContainer.removeIf(matches);
    updateDockPresence();
    layoutDock();
    layoutMaxArea();
}

void LiveRoomVLayoutManager::applyClassroomSettings(
    std::optional<qint32> areaType, std::optional<qint32> logoType, std::optional<bool> areaShown)
{
    if (areaType) {
        cameraMsgAreaType = *areaType;
        const CameraViewDockPosition before = parkPosition;
        applyCameraAreaType();
        // A change of side calls the maximised tiles back to the dock; the same side leaves the
        // grid alone. With its list empty, layoutMaxArea just clears isMaxed.
        if (parkPosition != before) {
            cameraDockContainer.append(maxAreaDockContainer);
            maxAreaDockContainer.clear();
            layoutDock();
            layoutMaxArea();
        }
    }
    if (logoType) {
        logoMsgType = *logoType;
        // An out-of-range type is still kept in logoMsgType, but logoPosition does not change.
        if (*logoType >= 0 && *logoType <= 3)
            logoPosition = LogoLocation(*logoType);
    }
    // Applied last, because the area type above splits the board for a dock and hiding must then
    // give the documents all of it.
    if (areaShown)
        setAllCamerasHidden(!*areaShown);
}

void LiveRoomVLayoutManager::resetForLeaving()
{
    // Tiles are only dropped from the lists, not deleted.
    cameraDockContainer.clear();
    maxAreaDockContainer.clear();
    isMaxed = false;
    isSharing = false;
    // Hiding every camera is a setting of the classroom left; the next one
    // starts from its own settings.
    isHiddenAllCamaras = false;
    layoutMovedUnderPointer.reset();
    m_windowsGround.reset();
}

void LiveRoomVLayoutManager::resetForTesting()
{
    *this = LiveRoomVLayoutManager();
}

// Runs from the tile's base destructor, when its derived part is already gone, so it compares
// addresses only and triggers no layout.
void LiveRoomVLayoutManager::forget(CameraLayoutTile *tile)
{
    cameraDockContainer.removeAll(tile);
    maxAreaDockContainer.removeAll(tile);
}

// Tells whether a press lands near the point kept in layoutMovedUnderPointer. The first press
// farther away clears that point, so later presses near it give false. An offset of 4,2 adds up to
// 6 and still counts; 4,3 gives 7 and clears it.
bool LiveRoomVLayoutManager::pressAimedBeforeLayoutMoved(const QPoint &globalPos)
{
    if (!layoutMovedUnderPointer)
        return false;
    // A hand's tremor between clicks stays within a few points.
    if ((globalPos - *layoutMovedUnderPointer).manhattanLength() <= 6)
        return true;
    layoutMovedUnderPointer.reset();
    return false;
}

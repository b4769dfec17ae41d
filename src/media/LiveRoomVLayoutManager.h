#pragma once

#include "api/ClassroomLayoutTypes.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <optional>

// The classroom board's layout: the board (full area), its margins in the
// classroom view and the tiles in and out of the camera dock. The dock's own
// placement rules come with the camera tiles.
//
// Main thread.
class LiveRoomVLayoutManager
{
public:
    static LiveRoomVLayoutManager &shared();

    std::optional<QRectF> fullArea; // the board; absent until a classroom sets it
    double cap = 0; // left margin of the board in the classroom view
    double topS = 0; // top margin of the board
    QString teacherId;
    LogoLocation logoPosition = LogoLocation::logo_middle;
    QList<QPointer<QObject>> cameraDockContainer; // tiles in the dock
    QList<QPointer<QObject>> maxAreaDockContainer; // tiles out of the dock
    bool isMaxed = false;
    bool isSharing = false;

    // Leaving a classroom: both tile lists emptied, the maximised and
    // sharing flags cleared; the rest carries into the next classroom.
    void resetForLeaving();

private:
    LiveRoomVLayoutManager() = default;
};

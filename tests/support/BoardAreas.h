#pragma once

// The board areas of the shared layout manager, set for a test and put back
// as they were when the test ends, an assertion that ends it early included.
// Header only: the tests that use it link the media library themselves.

#include "media/model/LiveRoomVLayoutManager.h"

#include <QRectF>
#include <optional>

class BoardAreas
{
public:
    BoardAreas()
        : m_kept(held())
    {
    }
    ~BoardAreas() { put(m_kept); }
    BoardAreas(const BoardAreas &) = delete;
    BoardAreas &operator=(const BoardAreas &) = delete;

    // The board; none as before a classroom sets one.
    BoardAreas &setFull(const std::optional<QRectF> &area)
    {
        layout().fullArea = area;
        return *this;
    }
    BoardAreas &setDocumentsMaximum(const QRectF &area)
    {
        layout().documentsMaximumArea = area;
        return *this;
    }
    // The board's left and top margins in the classroom view.
    BoardAreas &setMargins(double cap, double topS)
    {
        layout().cap = cap;
        layout().topS = topS;
        return *this;
    }

private:
    struct Areas
    {
        std::optional<QRectF> full;
        QRectF documentsMaximum;
        double cap = 0;
        double topS = 0;
    };

    static LiveRoomVLayoutManager &layout() { return LiveRoomVLayoutManager::shared(); }
    static Areas held()
    {
        const LiveRoomVLayoutManager &l = layout();
        return {l.fullArea, l.documentsMaximumArea, l.cap, l.topS};
    }
    static void put(const Areas &a)
    {
        LiveRoomVLayoutManager &l = layout();
        l.fullArea = a.full;
        l.documentsMaximumArea = a.documentsMaximum;
        l.cap = a.cap;
        l.topS = a.topS;
    }

    Areas m_kept;
};

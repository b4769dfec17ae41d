#pragma once

#include "signalling/proto/TrailRedisMoudleRoot.pb.h"

#include <QPointer>
#include <memory>

class CanvasClock;
class DrawingVC;

// The main board's side of the room history the server replays after every
// join: the classroom hands each board list here. Every element is filed in
// the notes store under its canvas; the main board's notes of that kind are
// then drawn on the main board in batches. The stroke history first clears
// the board, so after a reconnection the board shows every object once.
// A long list delivered by the room is filed over several turns of the event
// loop while the room's later messages wait, so they find it filed.
//
// Main thread.
class BoardHistoryReplay
{
public:
    explicit BoardHistoryReplay(DrawingVC *mainBoard);
    ~BoardHistoryReplay();

    void trailHistoryList(const ProtoMsg::TrailHistoryList *msg);
    void textHistoryList(const ProtoMsg::TextHistoryList *msg);
    void rectHistoryList(const ProtoMsg::CanvasRectHistoryList *msg);
    void ellipseHistoryList(const ProtoMsg::CanvasEllipseHistoryList *msg);
    void imageHistoryList(const ProtoMsg::ImageHistoryList *msg);
    void canvasScrollHistoryList(const ProtoMsg::CanvasScrollHistoryList *msg);

private:
    template<typename List, typename Store, typename Replay>
    void file(const List &msg, int n, Store store, Replay replay);

    QPointer<DrawingVC> m_drawVc;
    std::unique_ptr<CanvasClock> m_clock; // filing turns
};

#pragma once

#include "signalling/proto/TrailRedisMoudleRoot.pb.h"

#include <QPointer>

class DrawingVC;

// The main board's side of the room history the server replays after every
// join: the classroom hands each board list here. Every element is filed in
// the notes store under its canvas; the main board's notes of that kind are
// then drawn on the main board in batches. The stroke history first clears
// the board, so after a reconnection the board shows every object once.
//
// Main thread.
class BoardHistoryReplay
{
public:
    explicit BoardHistoryReplay(DrawingVC *mainBoard);

    void trailHistoryList(const ProtoMsg::TrailHistoryList *msg);
    void textHistoryList(const ProtoMsg::TextHistoryList *msg);
    void rectHistoryList(const ProtoMsg::CanvasRectHistoryList *msg);
    void ellipseHistoryList(const ProtoMsg::CanvasEllipseHistoryList *msg);
    void imageHistoryList(const ProtoMsg::ImageHistoryList *msg);
    void canvasScrollHistoryList(const ProtoMsg::CanvasScrollHistoryList *msg);

private:
    QPointer<DrawingVC> m_drawVc;
};

// The board content of the room's history: handed to the board, which files
// it in the notes store and draws the main board's part.
#include "classroom/LiveRoomVC.h"

void LiveRoomVC::trailHistoryList(ZelRoomSocket &, const ProtoMsg::TrailHistoryList *msg)
{
    m_neighbours.board->trailHistoryList(msg);
}

void LiveRoomVC::textHistoryList(ZelRoomSocket &, const ProtoMsg::TextHistoryList *msg)
{
    m_neighbours.board->textHistoryList(msg);
}

void LiveRoomVC::rectHistoryList(ZelRoomSocket &, const ProtoMsg::CanvasRectHistoryList *msg)
{
    m_neighbours.board->rectHistoryList(msg);
}

void LiveRoomVC::ellipseHistoryList(ZelRoomSocket &, const ProtoMsg::CanvasEllipseHistoryList *msg)
{
    m_neighbours.board->ellipseHistoryList(msg);
}

void LiveRoomVC::imageHistoryList(ZelRoomSocket &, const ProtoMsg::ImageHistoryList *msg)
{
    m_neighbours.board->imageHistoryList(msg);
}

void LiveRoomVC::canvasScrollHistoryList(
    ZelRoomSocket &, const ProtoMsg::CanvasScrollHistoryList *msg)
{
    m_neighbours.board->canvasScrollHistoryList(msg);
}

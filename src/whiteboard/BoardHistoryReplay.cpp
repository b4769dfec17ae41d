#include "whiteboard/BoardHistoryReplay.h"

#include "whiteboard/DrawingVC.h"
#include "whiteboard/model/BoardHistory.h"
#include "whiteboard/model/CanvasRules.h"
#include "whiteboard/model/LocalNotesDB.h"

using namespace ProtoMsg;

namespace {
const QString &board()
{
    return CanvasRules::kMainBoardCid;
}
} // namespace

BoardHistoryReplay::BoardHistoryReplay(DrawingVC *mainBoard)
    : m_drawVc(mainBoard)
{
}

void BoardHistoryReplay::trailHistoryList(const TrailHistoryList *msg)
{
    if (!m_drawVc)
        return;
    // The board is drawn afresh from the store, which keeps each element once.
    if (m_drawVc->hasImageView())
        m_drawVc->imageView()->clear();
    CanvasScroll top;
    top.set_cid(board().toStdString());
    top.set_y(0);
    m_drawVc->applyCanvasScroll(&top);
    m_drawVc->drawView()->clearAllLayers();
    if (!msg)
        return;
    BoardHistory::storeTrails(*msg);
    m_drawVc->replayPensInBatches(
        m_drawVc->maxCount, LocalNotesDB::shared().notes<CanvasPen>(board(), board()));
}

void BoardHistoryReplay::textHistoryList(const TextHistoryList *msg)
{
    if (!m_drawVc || !msg)
        return;
    BoardHistory::storeTexts(*msg);
    m_drawVc->replayTextsInBatches(
        m_drawVc->maxCount, LocalNotesDB::shared().notes<CanvasText>(board(), board()));
}

void BoardHistoryReplay::rectHistoryList(const CanvasRectHistoryList *msg)
{
    if (!m_drawVc || !msg)
        return;
    BoardHistory::storeRects(*msg);
    m_drawVc->replayRectsInBatches(
        m_drawVc->maxCount, LocalNotesDB::shared().notes<CanvasRect>(board(), board()));
}

void BoardHistoryReplay::ellipseHistoryList(const CanvasEllipseHistoryList *msg)
{
    if (!m_drawVc || !msg)
        return;
    BoardHistory::storeEllipses(*msg);
    m_drawVc->replayEllipsesInBatches(
        m_drawVc->maxCount, LocalNotesDB::shared().notes<CanvasEllipse>(board(), board()));
}

void BoardHistoryReplay::imageHistoryList(const ImageHistoryList *msg)
{
    if (!m_drawVc || !msg)
        return;
    BoardHistory::storeImages(*msg);
    m_drawVc->replayImagesInBatches(
        10, LocalNotesDB::shared().notes<CanvasImage>(board(), board()));
}

void BoardHistoryReplay::canvasScrollHistoryList(const CanvasScrollHistoryList *msg)
{
    if (!m_drawVc || !msg)
        return;
    const std::optional<float> y = BoardHistory::mainBoardScrollY(*msg);
    if (!y)
        return;
    CanvasScroll scroll;
    scroll.set_cid(board().toStdString());
    scroll.set_y(*y);
    m_drawVc->applyCanvasScroll(&scroll);
}

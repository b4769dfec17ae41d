/*
 * Rebuilds the main board from history lists: a list is filed in the notes store, then the notes
 * of its kind are drawn from there. The five element lists go through file(), which works in
 * ranges, over several turns if need be, when the dispatcher can keep the message, and in one call
 * otherwise. The stroke list also wipes the board, so it has to come before the other kinds, whose
 * drawings it would erase. The scroll list bypasses the store and moves the board directly.
 */
#include "whiteboard/BoardHistoryReplay.h"

#include "signalling/ZelSocketMsgDispatch.h"
#include "whiteboard/DrawingVC.h"
#include "whiteboard/model/BatchedReplay.h"
#include "whiteboard/model/BoardHistory.h"
#include "whiteboard/model/CanvasClock.h"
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
    , m_clock(std::make_unique<QtCanvasClock>())
{
}

BoardHistoryReplay::~BoardHistoryReplay() = default;

// n is the element count of msg; store files one range of the list, and replay draws what the
// store holds once all ranges are filed.
template<typename List, typename Store, typename Replay>
void BoardHistoryReplay::file(const List &msg, int n, Store store, Replay replay)
{
    // The board is looked up when this runs, which may be turns later, after the board was
    // deleted.
    auto drawn = [this, replay] {
        if (m_drawVc)
            replay(*m_drawVc);
    };
    ZelSocketMsgDispatch::Hold hold = ZelSocketMsgDispatch::getInstance().holdDeliveries();
    if (!hold.keepsMessage()) {
        // Not a room delivery: the caller's list lives only for this call.
        hold.reset();
        store(msg, BoardHistory::Range {});
        drawn();
        return;
    }
    // The hold keeps the delivered list alive until the last range is filed.
    auto held = std::make_shared<ZelSocketMsgDispatch::Hold>(std::move(hold));
    // True only until start() has returned, so the closing callback can tell whether the filing
    // finished inside that call or in a later turn.
    auto firstTurn = std::make_shared<bool>(true);
    BatchedReplay::start(
        *m_clock, n, m_drawVc ? m_drawVc->maxCount : 50,
        [list = &msg, store, held](qsizetype from, qsizetype to) {
            store(*list, BoardHistory::Range {int(from), int(to)});
        },
        nullptr,
        [this, held, drawn, firstTurn] {
            const auto drawAndGoOn = [held, drawn] {
                drawn();
                // Released by hand: the callbacks share this hold, and waiting for their copies to
                // go would keep the room's messages back longer.
                held->reset();
            };
            // A short list is drawn at once. After a long one, the copy of the
            // board's list and its first batch get a turn of their own; the
            // room's next messages come after them.
            if (*firstTurn)
                drawAndGoOn();
            else
                m_clock->after(0, drawAndGoOn);
        });
    *firstTurn = false;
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
    // A null list still leaves the board emptied and scrolled to the top.
    if (!msg)
        return;
    LocalNotesDB::shared().reservePens(board(), board(), msg->trailhistorys_size());
    file(*msg, msg->trailhistorys_size(), &BoardHistory::storeTrails,
        [](DrawingVC &vc) { vc.replayStoredNotes(NoteKind::pen, board()); });
}

void BoardHistoryReplay::textHistoryList(const TextHistoryList *msg)
{
    // Unlike with the stroke list, null changes nothing here, and the texts drawn join what the
    // board already shows.
    if (!m_drawVc || !msg)
        return;
    file(*msg, msg->texthistorys_size(), &BoardHistory::storeTexts,
        [](DrawingVC &vc) { vc.replayStoredNotes(NoteKind::text, board()); });
}

void BoardHistoryReplay::rectHistoryList(const CanvasRectHistoryList *msg)
{
    if (!m_drawVc || !msg)
        return;
    file(*msg, msg->canvasrectlist_size(), &BoardHistory::storeRects,
        [](DrawingVC &vc) { vc.replayStoredNotes(NoteKind::rect, board()); });
}

void BoardHistoryReplay::ellipseHistoryList(const CanvasEllipseHistoryList *msg)
{
    if (!m_drawVc || !msg)
        return;
    file(*msg, msg->canvasellipselist_size(), &BoardHistory::storeEllipses,
        [](DrawingVC &vc) { vc.replayStoredNotes(NoteKind::ellipse, board()); });
}

void BoardHistoryReplay::imageHistoryList(const ImageHistoryList *msg)
{
    if (!m_drawVc || !msg)
        return;
    file(*msg, msg->images_size(), &BoardHistory::storeImages,
        [](DrawingVC &vc) { vc.replayStoredNotes(NoteKind::image, board()); });
}

void BoardHistoryReplay::canvasScrollHistoryList(const CanvasScrollHistoryList *msg)
{
    if (!m_drawVc || !msg)
        return;
    // Empty when the list yields no position for the main board; the current scroll then stays.
    const std::optional<float> y = BoardHistory::mainBoardScrollY(*msg);
    if (!y)
        return;
    CanvasScroll scroll;
    scroll.set_cid(board().toStdString());
    scroll.set_y(*y);
    m_drawVc->applyCanvasScroll(&scroll);
}

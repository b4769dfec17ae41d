/*
 * Gives a classroom its main whiteboard. setUp() builds the drawing board inside the given area,
 * registers it with the message dispatcher, binds a new history replay to it and creates the
 * colour palette; until then the board and palette pointers are null and calls that need them do
 * nothing. Afterwards the room drives tools and palette through small forwarding methods, while
 * choices made in the palette go back to the room through callbacks. Some calls reach past this
 * board, into the shared document manager and notes store.
 */
#include "whiteboard/ClassroomMainBoard.h"

#include "classroom/LiveRoomVC.h"
#include "signalling/ZelSocketMsgDispatch.h"
#include "whiteboard/ColorBoardChoices.h"
#include "whiteboard/ColorBoardView.h"
#include "whiteboard/DocumentManager.h"
#include "whiteboard/DrawTextfield.h"
#include "whiteboard/DrawingVC.h"
#include "whiteboard/model/LocalNotesDB.h"

#include <QEvent>
#include <QWidget>

namespace {
// Keeps the board filling its area as the classroom lays it out.
class FillParent : public QObject
{
public:
    // Owned by the child, so it goes when the child does, and Qt then drops the filter from the
    // parent by itself.
    FillParent(QWidget *child, QWidget *parent)
        : QObject(child)
        , m_child(child)
    {
        parent->installEventFilter(this);
        // The first size is set at once, as no resize event need follow.
        m_child->setGeometry(parent->rect());
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && m_child)
            m_child->setGeometry(static_cast<QWidget *>(watched)->rect());
        // The event is only watched; the parent still handles it.
        return false;
    }

private:
    QPointer<QWidget> m_child;
};
} // namespace

// A replay without a board ignores the lists, so history arriving before setUp() is dropped and
// m_history is never null.
ClassroomMainBoard::ClassroomMainBoard()
    : m_history(std::make_unique<BoardHistoryReplay>(nullptr))
{
}

ClassroomMainBoard::~ClassroomMainBoard()
{
    auto &dispatch = ZelSocketMsgDispatch::getInstance();
    // Another board may have registered since, and its registration must stay.
    if (m_drawVc && dispatch.mainCanvasDelegate() == m_drawVc.data())
        dispatch.setMainCanvasDelegate(nullptr);
}

DrawingVC *ClassroomMainBoard::drawVc() const
{
    return m_drawVc;
}

void ClassroomMainBoard::setUp(LiveRoomVC &room, QWidget *boardArea)
{
    // A second call keeps the first board.
    if (m_drawVc || !boardArea)
        return;
    m_drawVc = new DrawingVC(boardArea);
    new FillParent(m_drawVc, boardArea);
    m_drawVc->drawCid = QStringLiteral("5000");
    m_drawVc->setupCanvas();
    // The callbacks below are stored outside the room and may outlive it, so they hold it weakly
    // and do nothing once it is gone.
    QPointer<LiveRoomVC> owner = &room;
    m_drawVc->drawView()->snipDelegate = [owner] {
        if (owner)
            owner->captureScreenToMainBoard();
    };
    m_drawVc->show();
    m_history = std::make_unique<BoardHistoryReplay>(m_drawVc);
    ZelSocketMsgDispatch::getInstance().setMainCanvasDelegate(m_drawVc);
    // The palette, hidden until the tool bar shows it; making it restores the
    // stored pen colour, fill colour and weight.
    m_palette
        = new ColorBoardView(boardArea->parentWidget() ? boardArea->parentWidget() : boardArea);
    m_palette->hide();
    ColorBoardChoices::ToolBar toolBar;
    toolBar.shapeChosen = [owner](ColorGraphBtnType shape) {
        if (owner)
            owner->selectShape(shape);
    };
    toolBar.penColorChosen = [owner](bool forText) {
        if (owner)
            owner->penColorChosen(forText);
    };
    ColorBoardChoices::connect(*m_palette, toolBar);
}

ColorBoardView *ClassroomMainBoard::palette() const
{
    return m_palette;
}

void ClassroomMainBoard::placeColorBoard(const QPoint &topLeft)
{
    if (m_palette)
        m_palette->move(topLeft);
}

void ClassroomMainBoard::showColorBoard(bool forText)
{
    if (!m_palette)
        return;
    // The fill colours follow the shape row: shown only for a rectangle or
    // an ellipse.
    m_palette->setShapeRowHidden(forText);
    m_palette->show();
    m_palette->raise();
}

void ClassroomMainBoard::hideColorBoard()
{
    if (!m_palette)
        return;
    m_palette->setShapeRowHidden(true);
    m_palette->hide();
}

bool ClassroomMainBoard::colorBoardEntered() const
{
    return m_palette && m_palette->mouseEntered;
}

bool ClassroomMainBoard::selectShapeButton(ColorGraphBtnType shape)
{
    if (!m_palette)
        return false;
    auto *button = qobject_cast<ColorGraphBtn *>(m_palette->viewWithTag(colorGraphBtnTag(shape)));
    // A shape without a button passes null on here and gives false.
    m_palette->selectGraphButton(button);
    return button != nullptr;
}

void ClassroomMainBoard::commitEditingTextFields()
{
    DrawTextfield::commitEditingTextFields();
}

void ClassroomMainBoard::setDrawType(int drawType)
{
    // A number that maps to no draw type leaves the tools unchanged.
    const auto type = drawTypeFromRaw(drawType);
    if (!type)
        return;
    // The main board is set directly, apart from the views the document manager reaches.
    if (m_drawVc)
        m_drawVc->drawView()->typeTemp = *type;
    DocumentManager::shared().setDrawTypeForAll(*type);
}

void ClassroomMainBoard::deleteSelection()
{
    // Acts on the document manager's current view, which need not be the main board.
    if (DrawingView *view = DocumentManager::shared().curDrawView)
        view->deleteSelectedLayers();
}

void ClassroomMainBoard::clearAllLayers()
{
    // The classroom is left: nothing still on its way lands here.
    if (m_drawVc)
        m_drawVc->drawView()->leavePage();
}

void ClassroomMainBoard::clearNotes()
{
    // Addresses the shared store that history is drawn from, not the layers already on the board.
    LocalNotesDB::shared().clearAll();
}

void ClassroomMainBoard::trailHistoryList(const ProtoMsg::TrailHistoryList *msg)
{
    m_history->trailHistoryList(msg);
}

void ClassroomMainBoard::textHistoryList(const ProtoMsg::TextHistoryList *msg)
{
    m_history->textHistoryList(msg);
}

void ClassroomMainBoard::rectHistoryList(const ProtoMsg::CanvasRectHistoryList *msg)
{
    m_history->rectHistoryList(msg);
}

void ClassroomMainBoard::ellipseHistoryList(const ProtoMsg::CanvasEllipseHistoryList *msg)
{
    m_history->ellipseHistoryList(msg);
}

void ClassroomMainBoard::imageHistoryList(const ProtoMsg::ImageHistoryList *msg)
{
    m_history->imageHistoryList(msg);
}

void ClassroomMainBoard::canvasScrollHistoryList(const ProtoMsg::CanvasScrollHistoryList *msg)
{
    m_history->canvasScrollHistoryList(msg);
}

namespace Whiteboard {
void install()
{
    // Each call makes a fresh object with no board yet; the room passed here goes unused because
    // setUp() receives it later.
    ClassroomNeighbours::shared().board
        = [](LiveRoomVC &) { return std::make_unique<ClassroomMainBoard>(); };
}
} // namespace Whiteboard

// The tool bar's tools: the canvases' drawing mode, the cursor, open texts
// finished first, and each tool's own effect.
#include "classroom/LiveRoomVC.h"

#include "app/notices/DJTipHUD.h"
#include "app/shell/Global.h"
#include "classroom/model/ToolActionRules.h"
#include "core/ClassTool.h"
#include "core/DelayedCall.h"
#include "core/Log.h"
#include "panels/LeftToolExtendBtn.h"
#include "panels/LeftToolView.h"
#include "panels/MoreToolsView.h"
#include "signalling/ZelRoomSocket.h"

using namespace ToolActionRules;

// Closes the pop-ups, sets colour board and cursor, finishes open texts, changes the drawing mode
// and then runs the tool's own effect. The tool is recorded last, so an effect that returns early
// leaves the previous one recorded.
void LiveRoomVC::handleToolAction(LeftToolType tool)
{
    hideShotScreenTool();
    parkMoreTools();
    showColorBoardFor(tool);
    const ToolAction action = toolAction(tool);
    Global &global = Global::shared();
    // The drawing cursor's hot spot is at x 0, y 17 of its image, so that pixel is the one that
    // points.
    global.drawCursor
        = action.arrowCursor ? QCursor(Qt::ArrowCursor) : QCursor(global.image(), 0, 17);
    // Texts are committed before the mode changes and before the effect runs, so a deletion or a
    // new window never meets a half-typed text.
    if (action.commitsTexts)
        m_neighbours.board->commitEditingTextFields();
    // A tool without a drawing type leaves the current mode as it was.
    if (action.drawType)
        setDrawingMode(*action.drawType);
    switch (action.effect) {
    case ToolEffect::deleteSelection:
        m_neighbours.board->deleteSelection();
        break;
    case ToolEffect::permission: {
        // Flipped first, then sent: the message carries the new state, not the click.
        global.manalPermission = !global.manalPermission;
        ProtoMsg::PermissionControl msg;
        msg.set_allpermission(global.manalPermission);
        ZelRoomSocket::sharedSocket().sendPermissionControl(msg);
        break;
    }
    case ToolEffect::cloudFile:
        m_neighbours.documents->openCloudFileWindow();
        break;
    case ToolEffect::diagnose:
        // The list did not open, so leftToolIndex keeps the tool chosen before.
        if (!m_neighbours.documents->openDiagnoseList())
            return;
        break;
    case ToolEffect::roster:
        openRoster();
        break;
    case ToolEffect::lianmai:
        openLianmaiPanel();
        break;
    case ToolEffect::none:
        break;
    }
    leftToolIndex = int(tool);
}

LeftToolView *LiveRoomVC::leftToolView()
{
    if (!m_leftToolView) {
        const auto &arrangement
            = classRoomDataEnity ? classRoomDataEnity->arrangementInfoModel : std::nullopt;
        // An unknown class type counts as no chat; just type 0 has one.
        const bool hasChat = arrangement && arrangement->classType && *arrangement->classType == 0;
        const int height = hasChat ? 440 : 400;
        m_leftToolView = new LeftToolView(QRect(10, 20, 44, height), hasChat, view());
        // The final height follows the buttons, 40 each: ten give 400, eleven give 440. The height
        // passed to the constructor is only a start.
        m_leftToolView->resize(44, 40 * m_leftToolView->buttonCount());
        m_leftToolView->handleToolAction = [this](LeftToolType tool) { handleToolAction(tool); };
        m_leftToolView->moreBtnAction = [this] { moreToolAction(); };
        m_leftToolView->importImageAction = [this] { importBoardImage(); };
        m_leftToolView->screenShotAction = [this] { screenshotToBoard(); };
        m_leftToolView->chatBtnAction = [this] { showRoomChat(); };
        m_leftToolView->shotButtonHover = [this](bool entered) { shotButtonHovered(entered); };
        // Without the chat, a study-hub room's lianmai button shows who is
        // connected while the pointer is on it.
        if (Global::shared().isStudyHubRoom && !hasChat && m_leftToolView->lianmaiB)
            m_leftToolView->lianmaiB->hoverReport = [this](bool entered, int) {
                if (entered)
                    showConnectedUsers();
                else
                    lianmaiButtonLeft();
            };
        m_leftToolView->show();
    }
    return m_leftToolView;
}

void LiveRoomVC::showRoomChat()
{
    Global &global = Global::shared();
    // Tested before the cursor is touched, so a refused chat leaves the drawing cursor in place.
    if (global.isTempClass) {
        DJTipHUD::showStatus(QStringLiteral("临时课室不能聊天"), view(), 2);
        return;
    }
    global.drawCursor = QCursor(Qt::ArrowCursor);
    if (m_neighbours.chat->isShown())
        return;
    roomChatOpened = true;
    m_neighbours.chat->show(*this, liveRoomBaseV());
}

LeftToolExtendBtn *LiveRoomVC::leftToolExtendBtn()
{
    if (!m_leftToolExtendBtn) {
        m_leftToolExtendBtn = new LeftToolExtendBtn(view());
        // Naming this as the context ends the connection when the controller is destroyed.
        QObject::connect(
            m_leftToolExtendBtn, &QPushButton::clicked, this, [this] { extendLeftToolAction(); });
        m_leftToolExtendBtn->show();
    }
    return m_leftToolExtendBtn;
}

void LiveRoomVC::extendLeftToolAction()
{
    LeftToolExtendBtn *tab = leftToolExtendBtn();
    tab->extended = !tab->extended;
    tab->showImageForState();
    // Folding the bar away takes its boards along; unfolding does not bring them back.
    if (!tab->extended) {
        hideBoards();
        hiddenShotTool(); // unless the pointer is inside it
    }
    // Runs for both directions, after the flag has changed.
    layoutRoomViews();
}

MoreToolsView *LiveRoomVC::moreToolV()
{
    if (!m_moreToolV) {
        m_moreToolV = new MoreToolsView(QRect(0, 0, 60, 30), view());
        m_moreToolV->handleMoreTool = [this](MoreToolType type) { handleMoreTool(type); };
        m_moreToolV->show();
        // Must follow the assignment to m_moreToolV, since parking does nothing without it. A new
        // pop-up thus starts out of sight, and moreToolAction slides it in.
        parkMoreTools();
    }
    return m_moreToolV;
}

void LiveRoomVC::moreToolAction()
{
    hideShotScreenTool();
    MoreToolsView *more = moreToolV();
    // slideToLeft means the pop-up is on show, so a second press puts it away.
    if (more->slideToLeft) {
        parkMoreTools();
        return;
    }
    more->slideToLeft = true;
    placeMoreTools();
    more->raise();
}

void LiveRoomVC::parkMoreTools()
{
    // Each tool choice comes through here; the test keeps that from building a pop-up nobody has
    // opened.
    if (!m_moreToolV)
        return;
    m_moreToolV->slideToLeft = false;
    placeMoreTools();
}

void LiveRoomVC::placeMoreTools()
{
    if (!m_moreToolV)
        return;
    // Shown: ten points left of the bar; parked: a thousand past its edge.
    const QRect bar = leftToolView()->geometry();
    // QRect's right() is left plus width minus 1, hence the + 1. With the bar at left 1000, 44
    // wide, and a pop-up 60 wide, x is 930 when shown and 1984 when parked.
    const int x = m_moreToolV->slideToLeft ? bar.left() - 10 - m_moreToolV->width()
                                           : bar.right() + 1 + 1000 - m_moreToolV->width();
    // The top sits 70 above the bar's lower edge: a bar from 20 to 420 gives y 350.
    m_moreToolV->move(x, bar.bottom() + 1 - 70);
}

void LiveRoomVC::handleMoreTool(MoreToolType type)
{
    parkMoreTools();
    switch (type) {
    case MoreToolType::timer:
        openCountdownTimer();
        break;
    case MoreToolType::notes:
        startScreenShare();
        break;
    case MoreToolType::reward: {
        const auto &lesson
            = classRoomDataEnity ? classRoomDataEnity->arrangementInfoModel : std::nullopt;
        // Without a known class type the button does nothing, not even a tip; the same holds for
        // types other than 0 and 1.
        if (!lesson || !lesson->classType)
            break;
        if (*lesson->classType == 1)
            DJTipHUD::showStatus(QStringLiteral("当前课程一对多课程，暂不支持分发奖杯"), view(), 2);
        else if (*lesson->classType == 0)
            rewardFirstStudent();
        break;
    }
    }
}

namespace {

// The one list of tools with a colour board; choosing a tool, hovering over its button and leaving
// the board all go by it.
bool usesColorBoard(LeftToolType tool)
{
    switch (tool) {
    case LeftToolType::drawing:
    case LeftToolType::texting:
    case LeftToolType::line:
    case LeftToolType::ellipse:
    case LeftToolType::rect:
        return true;
    default:
        return false;
    }
}

} // namespace

void LiveRoomVC::showColorBoardFor(LeftToolType tool)
{
    if (!usesColorBoard(tool)) {
        hideBoards();
        return;
    }
    const bool text = tool == LeftToolType::texting;
    const QRect bar = leftToolView()->geometry();
    // For a bar at (1000, 20) the board goes to (812, 60), or to (812, 140) for texts, 80 lower.
    m_neighbours.board->placeColorBoard(QPoint(bar.left() - 188, bar.top() + (text ? 120 : 40)));
    m_neighbours.board->showColorBoard(text);
}

namespace {

// Accepts whatever converts to a number, a numeric string included, but not an object pointer. The
// result is empty for a tag that is no number.
std::optional<LeftToolType> toolOfTag(const QVariant &tag)
{
    bool isNumber = false;
    const int raw = tag.toInt(&isNumber);
    return isNumber && tag.typeId() != QMetaType::QObjectStar ? leftToolTypeFromRaw(raw)
                                                              : std::nullopt;
}

} // namespace

void LiveRoomVC::detailBtnEnter(const QVariant &tag)
{
    const std::optional<LeftToolType> tool = toolOfTag(tag);
    // Other tools are left out here, because showColorBoardFor would hide an open board when the
    // pointer merely passes over their buttons.
    if (tool && usesColorBoard(*tool))
        showColorBoardFor(*tool);
}

void LiveRoomVC::colorBoardLeft(const QString &notification, const QVariant &tag)
{
    const std::optional<LeftToolType> tool = toolOfTag(tag);
    // Only a known tool without a colour board stops here; a tag that names no tool still starts
    // the wait.
    if (tool && !usesColorBoard(*tool))
        return;
    const QString action = QStringLiteral("hiddenColorBoard:") + notification;
    // The wait gives the pointer time to cross from the button to the board; whether it arrived is
    // asked when the wait ends, not now.
    DelayedCall::restart(this, action, 250, [this] {
        if (!m_neighbours.board->colorBoardEntered())
            hideBoards();
    });
}

void LiveRoomVC::hideBoards()
{
    m_neighbours.board->hideColorBoard();
}

// Changes the controller's record and the board's mode together, so the two agree.
void LiveRoomVC::setDrawingMode(int drawType)
{
    currentType = drawType;
    m_neighbours.board->setDrawType(drawType);
}

void LiveRoomVC::selectShape(ColorGraphBtnType shape)
{
    setDrawingMode(drawTypeForShape(shape));
    LeftToolView *tools = leftToolView();
    // With no pen button selected the shape still applies; just the picture on the bar stays.
    if (tools->selectBtn)
        tools->setPenToolImage(tools->selectBtn);
}

// A text colour also selects the text tool, while a pen colour only renews the picture on the
// selected button.
void LiveRoomVC::penColorChosen(bool forText)
{
    LeftToolView *tools = leftToolView();
    if (forText)
        tools->selectTool(tools->selectTextBtn);
    else
        tools->setPenToolImage(tools->selectBtn);
}

// Carries out the keyboard's choice, a shape or a tool. A shape is first offered to the colour
// board's own button, and is applied directly when that reports false.
void LiveRoomVC::toolShotCut()
{
    const ShortcutAction action = shortcutAction(ClassTool::shared().toolType);
    if (action.shape) {
        if (!m_neighbours.board->selectShapeButton(*action.shape)) {
            // No colour board to choose on: the shape still applies.
            Global::shared().chooseGraphBtn = *action.shape;
            selectShape(*action.shape);
        }
        return;
    }
    // Through the bar, so its highlight follows the keyboard.
    LeftToolView *tools = leftToolView();
    // Read without a test: shortcutAction has to name a tool whenever it names no shape.
    tools->selectTool(*action.tool == LeftToolType::texting
            ? tools->selectTextBtn
            : tools->buttonWithTag(int(*action.tool)));
}

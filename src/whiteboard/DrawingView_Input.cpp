// The teacher's mouse and keys on a canvas.
#include "whiteboard/DrawingView.h"

#include "app/shell/Global.h"
#include "core/ClassTool.h"
#include "core/NotificationCenter.h"
#include "core/NotificationNames.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "whiteboard/DocumentManager.h"
#include "whiteboard/DrawingTool.h"
#include "whiteboard/model/CanvasRules.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolTip>

// Tooltip requests are answered entirely here and everything else goes to the base class. The tip
// depends on the position under the pointer, because the reload button is painted on the canvas
// and found by reloadButtonAt(), the same test the mouse press uses.
bool DrawingView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (reloadButtonAt(help->pos())) {
            // No widget: the board's transparent style would make the tip
            // transparent too.
            QToolTip::showText(help->globalPos(), QStringLiteral("刷新图片"));
        } else {
            // Takes down a tip left from the button once the pointer rests elsewhere on the
            // canvas.
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}

// The checks run in order: a press meant for a control that moved, then the reload button, and
// only then the drawing tool. The first two set a flag that makes mouseMoveEvent and
// mouseReleaseEvent skip the rest of that gesture, so a tool never gets a drag without its press.
void DrawingView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Both flags start afresh on each left press, so one whose release never arrived cannot
    // swallow the next drag.
    m_pressOnReload = false;
    m_pressBeforeLayoutMoved = false;
    // Aimed at a control the room's layout moved away: no ink.
    if (LiveRoomVLayoutManager::shared().pressAimedBeforeLayoutMoved(
            event->globalPosition().toPoint())) {
        m_pressBeforeLayoutMoved = true;
        return;
    }
    // The button sits above the drawing: no tool sees this press.
    if (auto picture = reloadButtonAt(event->position())) {
        m_pressOnReload = true;
        reloadPicture(picture);
        return;
    }
    // Comes before the permission test: a canvas that may not be drawn on still becomes the
    // current one and takes the keyboard.
    DocumentManager::shared().curDrawView = this;
    setFocus(Qt::MouseFocusReason);
    if (!Global::shared().permission || scale() <= 0)
        return;
    const QPointF p = percentAt(event->position());
    // Start and previous point are both the press point, so the first drag has a point to continue
    // from.
    areaStartPoint = p;
    areaTempLastPoint = p;
    m_lastDragPoint = event->position();
    raiseDrawedMaxY(event->position().y());
    isShift = event->modifiers() == Qt::ShiftModifier;
    DrawingTool::forType(typeTemp).press(*this, p);
}

void DrawingView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressOnReload || m_pressBeforeLayoutMoved || !(event->buttons() & Qt::LeftButton)
        || !Global::shared().permission || scale() <= 0)
        return;
    const QPointF p = percentAt(event->position());
    // The conversion is applied to a difference of positions, so it has to stay a pure scaling:
    // any offset added in percentAt() would be added to every delta too.
    const QPointF delta = percentAt(event->position() - m_lastDragPoint);
    m_lastDragPoint = event->position();
    areaEndPoint = p;
    raiseDrawedMaxY(event->position().y());
    isShift = event->modifiers() == Qt::ShiftModifier;
    DrawingTool::forType(typeTemp).drag(*this, p, delta);
    // Updated after the tool ran, so during drag() it still holds the point before this one.
    areaTempLastPoint = p;
}

void DrawingView::mouseReleaseEvent(QMouseEvent *event)
{
    // Only the left button ends a swallowed gesture; releasing another button meanwhile leaves the
    // flags set.
    if (event->button() == Qt::LeftButton && (m_pressOnReload || m_pressBeforeLayoutMoved)) {
        m_pressOnReload = false;
        m_pressBeforeLayoutMoved = false;
        return;
    }
    if (event->button() != Qt::LeftButton || !Global::shared().permission || scale() <= 0)
        return;
    const QPointF p = percentAt(event->position());
    drawingdrawingAreaView()->hide();
    raiseDrawedMaxY(event->position().y());
    DrawingTool::forType(typeTemp).release(*this, p);
}

// The tool is set before the notice is posted, because receivers are handed the shared ClassTool
// itself and read the new choice from it.
void DrawingView::toolShortcut(ClassToolShorCutType type)
{
    ClassTool::shared().toolType = type;
    NotificationCenter::defaultCenter().post(
        NotificationNames::LeftToolShotCut, QVariant::fromValue(&ClassTool::shared()));
}

void DrawingView::keyPressEvent(QKeyEvent *event)
{
    // Digits on the numeric keypad carry an extra modifier; without stripping it the exact
    // comparisons below would fail for them.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    isShift = mods == Qt::ShiftModifier;
    isOption = mods == Qt::AltModifier;
    // The tool the classroom chose shows at once under the pointer, not only
    // once it leaves and comes back.
    const auto shortcut = [this](ClassToolShorCutType type) {
        toolShortcut(type);
        setCursor(Global::shared().drawCursor);
    };
    // The table follows the digit order: Alt+3 gives index 2, the ellipse. A new entry needs the
    // upper key bound raised with it.
    if (isOption && event->key() >= Qt::Key_1 && event->key() <= Qt::Key_4) {
        static const ClassToolShorCutType tools[] = {ClassToolShorCutType::curve,
            ClassToolShorCutType::line, ClassToolShorCutType::ellipse, ClassToolShorCutType::rect};
        shortcut(tools[event->key() - Qt::Key_1]);
        return;
    }
    // An exact comparison, so Ctrl+Shift+Z is not undo and Backspace without Ctrl deletes nothing.
    if (mods != Qt::ControlModifier) {
        event->accept(); // other keys stop here, as on every canvas
        return;
    }
    switch (event->key()) {
    case Qt::Key_C:
        copySelectedLayers();
        break;
    case Qt::Key_V:
        pasteLayers();
        break;
    case Qt::Key_X:
        // The copy has to come first: it reads the selection lists and takes only objects still on
        // the canvas.
        copySelectedLayers();
        deleteSelectedLayers();
        break;
    case Qt::Key_Z:
        undoLastLayer();
        break;
    case Qt::Key_Y:
        redoNextLayer();
        break;
    case Qt::Key_S:
        if (cid == CanvasRules::kMainBoardCid && snipDelegate)
            snipDelegate();
        break;
    case Qt::Key_L:
        shortcut(ClassToolShorCutType::light);
        break;
    case Qt::Key_A:
        selectAll();
        break;
    case Qt::Key_D:
    case Qt::Key_Backspace:
        deleteSelectedLayers();
        break;
    case Qt::Key_T:
        shortcut(ClassToolShorCutType::textEdit);
        break;
    case Qt::Key_G:
        shortcut(ClassToolShorCutType::firstSelect);
        break;
    case Qt::Key_P:
        shortcut(ClassToolShorCutType::curve);
        break;
    default:
        // The base class leaves an unknown key to the parent widget; returning here keeps the
        // accept() below from stopping it.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void DrawingView::enterEvent(QEnterEvent *event)
{
    // The cursor the tools chose (the laser's while it is held).
    setCursor(Global::shared().drawCursor);
    QWidget::enterEvent(event);
}

void DrawingView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = delegate ? delegate->drawingViewRightMouseAction(*this) : nullptr;
    if (!menu) {
        QWidget::contextMenuEvent(event);
        return;
    }
    // popup() returns at once, so the menu has to outlive this call and is not deleted here.
    menu->popup(event->globalPos());
    event->accept();
}

void DrawingView::keyReleaseEvent(QKeyEvent *event)
{
    // The modifiers still held once this key is up.
    Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    // On some platforms the release of a modifier still reports it as held. With Shift and Alt
    // down, letting go of Alt leaves Shift alone, and isShift becomes true.
    if (event->key() == Qt::Key_Shift)
        mods &= ~Qt::ShiftModifier;
    else if (event->key() == Qt::Key_Alt)
        mods &= ~Qt::AltModifier;
    isShift = mods == Qt::ShiftModifier;
    isOption = mods == Qt::AltModifier;
    event->accept();
}

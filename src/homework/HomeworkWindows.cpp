/*
 * Turns homework controls into windows. A control's cid finds an existing model, or a controller,
 * window and model are built and registered under it; the message's fields are then copied over,
 * and the control either hides the window or goes on to the controller. The same key serves the
 * model list, the window list and the canvas that receives strokes, and the handlers set by
 * install use it to find the window to scale or place.
 */
#include "homework/HomeworkWindows.h"

#include "classroom/LiveRoomVC.h"
#include "core/Log.h"
#include "homework/HomeworkModel.h"
#include "homework/HomeworkVC.h"
#include "homework/model/HomeworkGeometry.h"
#include "homework/model/HomeworkPages.h"
#include "media/BaseWindowView.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "media/model/LiveRoomViewSizeManager.h"
#include "signalling/ZelSocketMsgDispatch.h"
#include "whiteboard/DrawingVC.h"

using namespace ProtoMsg;

HomeworkWindows::HomeworkWindows(LiveRoomVC &room)
    : m_room(&room)
{
}

void HomeworkWindows::receiveHomework(const HomeworkControl &msg)
{
    if (!m_room)
        return;
    LiveRoomVC &room = *m_room;
    const QString key = QString::fromStdString(msg.cid());
    // A key that cannot sit between "@" and "#" would file one page's
    // strokes under another canvas.
    if (!HomeworkPages::isUsableKey(key)) {
        consoleLog(QStringLiteral("作业的cid不可用:") + key);
        return;
    }
    DocumentManager &documents = DocumentManager::shared();
    HomeworkModelPtr model = HomeworkModel::find(key);
    if (!model) {
        const auto &layout = LiveRoomVLayoutManager::shared();
        // The window's size is derived from the full area, so without one the control is dropped
        // and nothing is registered.
        if (!layout.fullArea)
            return;
        const auto &limits = LiveRoomViewSizeManager::shared().homeworkWindow;
        const QSizeF size
            = HomeworkGeometry::windowSize(layout.fullArea->width(), QSizeF(limits.w, limits.h));
        auto *vc = new HomeworkVC();
        vc->originRect = QRectF(QPointF(0, 0), size);
        // The canvas is 50 lower than the window: a window of 800 by 600 gets a canvas of 800 by
        // 550. It is set before setupCanvas runs.
        vc->canvasSize = QSizeF(size.width(), size.height() - 50);
        QWidget *base = room.liveRoomBaseV();
        vc->fatherRect = QRectF(base->rect());
        vc->view()->fatherRect = vc->fatherRect;
        const QRectF frame(layout.pureBlackBoardOrigin, size);
        vc->view()->setWindowFrame(frame);
        vc->originRect = frame;
        vc->drawVc()->setupCanvas();
        vc->homeworktype = msg.type();
        vc->cid = key;
        // Every type other than the test before class gets the second title.
        vc->headBar()->titleLabel()->setText(msg.type() == HOMEWORK_TYPE_TEST_BEFORE_CLASS
                ? QStringLiteral("课前小测")
                : QStringLiteral("自主学习"));
        model = std::make_shared<HomeworkModel>();
        model->homeworkVC = vc;
        documents.homeworkList.insert(key, model);
        vc->view()->setParent(base);
        vc->view()->show();
        vc->view()->wid = key;
        BaseWindowView::windowList().insert(key, vc->view());
    }
    // From here on new and existing windows are treated alike, so a repeated control refreshes the
    // model.
    model->curPage = msg.current();
    model->totalPage = msg.total();
    model->cid = key;
    model->title = QString::fromStdString(msg.title());
    HomeworkVC *vc = model->homeworkVC;
    if (!vc)
        return;
    vc->setDelegate(&room, &room);
    vc->homeworkStatus = msg.status();
    ZelSocketMsgDispatch::getInstance().setCanvasDelegate(key, vc->drawVc());
    // The callback is stored in the controller, which may outlast the room, so it holds the room
    // weakly.
    QPointer<LiveRoomVC> weakRoom(&room);
    vc->finalSubmitCallBack = [weakRoom] {
        if (weakRoom)
            weakRoom->homeworkFinalSubmitted();
    };
    // Closing hides and detaches the window but leaves its model registered. A later control with
    // the same key finds it and attaches it again below, with the controller's state intact.
    if (msg.controltype() == HOMEWORK_CONTROL_TYPE_CLOSE) {
        vc->view()->hide();
        vc->view()->setParent(nullptr);
        return;
    }
    if (vc->view()->parentWidget() != room.liveRoomBaseV()) {
        vc->view()->setParent(room.liveRoomBaseV());
        // Qt hides a widget when its parent changes, so it has to be shown again.
        vc->view()->show();
    }
    // Opened again while open behind other windows: what was just opened
    // comes to the front.
    if (msg.controltype() == HOMEWORK_CONTROL_TYPE_OPEN)
        vc->raiseWindow();
    vc->handleHomeworkControl(msg);
}

namespace Homework {

// Registers the factory for the room's homework windows and three handlers. Each handler returns
// false when it finds no homework controller.
void install()
{
    ClassroomNeighbours::shared().homework
        = [](LiveRoomVC &room) { return std::make_unique<HomeworkWindows>(room); };
    BaseWindowHandlers &table = BaseWindowView::handlers();
    table.scaleHomework = [](const QString &wid, bool flag) {
        const HomeworkModelPtr model = HomeworkModel::find(wid);
        if (!model || !model->homeworkVC)
            return false;
        model->homeworkVC->setScaleTemp(flag);
        return true;
    };
    table.placeHomework = [](const QString &wid, double x, double y, double w, double h) {
        const HomeworkModelPtr model = HomeworkModel::find(wid);
        if (!model || !model->homeworkVC)
            return false;
        model->homeworkVC->moveWindow(x, y, w, h);
        return true;
    };
    // The controller is looked up by its view, not by key. Only the maximised state is reset here;
    // hiding and detaching happen in receiveHomework.
    table.closeHomeworkController = [](BaseWindowView &view) {
        HomeworkVC *vc = HomeworkVC::controllerOf(&view);
        if (!vc)
            return false;
        vc->setScaleTemp(false);
        return true;
    };
}

} // namespace Homework

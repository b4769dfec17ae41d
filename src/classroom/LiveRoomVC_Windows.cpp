// Window control received: opening a window through its content's handler,
// then moving, resizing, raising, maximising, restoring and closing it; the
// history replayed after a join; the teacher's encoder follows the teacher's
// own tile.
#include "classroom/LiveRoomVC.h"

#include "app/helpers/ImageHelpers.h"
#include "app/shell/Global.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "media/BaseWindowView.h"
#include "media/CameraIconView.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "media/model/LiveRoomViewSizeManager.h"
#include "media/model/WindowPercent.h"
#include "panels/PDFBaseView.h"
#include "signalling/ZelRoomSocket.h"
#include "web/WebAddress.h"

#include <QPointer>
#include <QScopeGuard>
#include <cmath>

namespace {

QString text(const std::string &s)
{
    return QString::fromStdString(s);
}

QList<QPointer<QWidget>> stackingOf(QWidget *host)
{
    QList<QPointer<QWidget>> order;
    for (QObject *child : host->children())
        if (child->isWidgetType())
            order << static_cast<QWidget *>(child);
    return order;
}

// Puts the host's children back in the order they had, from the first one
// found out of place.
void restoreStacking(QWidget *host, const QList<QPointer<QWidget>> &order)
{
    const QList<QPointer<QWidget>> now = stackingOf(host);
    qsizetype i = 0;
    while (i < order.size() && i < now.size() && order[i] == now[i])
        ++i;
    for (; i < order.size(); ++i)
        if (order[i] && order[i]->parentWidget() == host)
            order[i]->raise();
}

} // namespace

void LiveRoomVC::receiveWindowControl(ZelRoomSocket &socket, const ProtoMsg::WindowControl *msg)
{
    if (!msg)
        return;
    consoleLog(QStringLiteral("收到windowControl: ") + text(msg->ShortDebugString()));
    ProtoMsg::WindowControl m = WindowPercent::received(*msg);
    const QString wid = text(m.wid());
    auto &windows = BaseWindowView::windowList();
    BaseWindowView *window = windows.value(wid);
    const bool teachersTile = window && window->winType == BaseWindowViewType::icon_w
        && m_teacherIcon && wid == m_teacherIcon->wid;
    const Global &g = Global::shared();
    switch (m.has_windowstatus() ? int(m.windowstatus()) : 0) {
    case 1: {
        if (!window)
            return;
        const double V = view()->width();
        const double D = (V - g.iconWidth - 2 * g.leftCapSpace) * g.contentWidthRate;
        window->handleWindowControl(false, wid, 1,
            QRectF(g.iconWidth + g.leftCapSpace, g.topSpace + 30, D, D * g.HWRate + 30), m.w(),
            m.h(), m.x(), m.y());
        if (teachersTile)
            applyTeacherEncoder(false);
        return;
    }
    case 2: {
        if (!window)
            return;
        const QRect B = liveRoomBaseV()->rect();
        window->handleWindowControl(true, wid, 2,
            QRectF(
                g.leftCapSpace + g.iconWidth, g.topSpace + 30, B.width() - g.iconWidth, B.height()),
            0, 0, 0, 0);
        if (teachersTile)
            applyTeacherEncoder(true);
        return;
    }
    case 3:
        if (!window)
            return;
        window->handleWindowControl(false, wid, 3, QRectF(), 0, 0, 0, 0);
        if (teachersTile)
            applyTeacherEncoder(false);
        return;
    case 4: {
        const bool own = m_ownOpens.remove(wid);
        // The history after a reconnect lists what is still on screen: it
        // stays where she had it, in front of her panel or behind it.
        const bool stillShown
            = m_listingWindows && window && window->parentWidget() && window->isVisible();
        openWindowContent(socket, m);
        // What the class opens stays under the teacher's own open panels
        // (the diagnostic lessons): a student's deck would hide them. What
        // she opened herself comes in front of them, where she looks.
        if (!m_closed && own) {
            if (BaseWindowView *opened = windows.value(wid); opened && opened->parentWidget())
                opened->raise();
        } else if (!m_closed && !stillShown) {
            ImageHelpers::keepBeneathPanels(windows.value(wid));
        }
        // A frame with its size is where the window was left, also at the
        // board's top left corner (0, 0); a bare 0, 0 is no place.
        const bool framed = m.has_x() && m.has_y() && m.w() > 0 && m.h() > 0;
        if (m_closed || !(m.x() > 0 || m.y() > 0 || framed))
            return;
        // The handler may just have made it.
        BaseWindowView *opened = windows.value(wid);
        if (!opened)
            return;
        opened->placeFromWindowControl(wid, m.x(), m.y(), m.w(), m.h());
        if (auto *tile = qobject_cast<CameraIconView *>(opened))
            LiveRoomVLayoutManager::shared().setCameraDocked(tile, false);
        return;
    }
    case 5:
        if (!window)
            return;
        window->closeFromWindowControl();
        // Off the screen; the entry stays so that an opening finds it again.
        if (window->parentWidget()) {
            window->hide();
            window->setParent(nullptr);
        }
        return;
    default:
        break;
    }
    if (m.has_x() && m.has_y() && window)
        window->placeFromWindowControl(wid, m.x(), m.y(), m.w(), m.h());
    else if (m.has_h() && m.has_w() && window)
        window->refreshPlacement(wid, m.w(), m.h());
    if (m.has_z() && window && window->parentWidget())
        ImageHelpers::bringToFront(window->parentWidget(), window);
}

void LiveRoomVC::followBoard(const QRectF &before, const QPointF &documentsBefore)
{
    const auto &layout = LiveRoomVLayoutManager::shared();
    if (!layout.fullArea)
        return;
    const double W0 = before.width();
    const double W = layout.fullArea->width();
    if (!(W0 > 0) || !(W > 0))
        return;
    const bool resized = std::abs(W - W0) > 1e-6;
    // Placing a window brings it forward; the order on screen stays.
    QWidget *board = liveRoomBaseV();
    const QList<QPointer<QWidget>> boardOrder = stackingOf(board);
    const QList<QPointer<QWidget>> roomOrder = stackingOf(view());
    const QList<QPointer<BaseWindowView>> windows = BaseWindowView::windowList().values();
    for (const QPointer<BaseWindowView> &window : windows) {
        // Tiles follow the dock; a closed window waits off the screen.
        if (!window || !window->parentWidget() || window->winType == BaseWindowViewType::icon_w)
            continue;
        // The timer stands in the classroom view, measured from the board's
        // corner; the other windows on the board itself.
        const QPointF corner
            = window->winType == BaseWindowViewType::timer_w ? before.topLeft() : QPointF();
        const QRectF frame = window->windowFrame();
        const QPointF fromOpening = frame.topLeft() - (corner + documentsBefore);
        // Where documents open: a window the class never moved stays at
        // the documents area's corner, beside the cameras wherever they are.
        const bool whereOpened = std::abs(fromOpening.x()) <= 1 && std::abs(fromOpening.y()) <= 1;
        if (!whereOpened && !resized)
            continue;
        const std::optional<PercentFrame> place = WindowPercent::fromFrame(frame, corner, W0);
        if (!place)
            continue;
        if (auto *file = qobject_cast<ClassFileBaseView *>(window.data()); file && resized)
            file->takeMinimumOfTheBoard();
        const QPointF at
            = whereOpened ? layout.pureBlackBoardOrigin / W * 100 : QPointF(place->x, place->y);
        // Maximised windows keep their frame here: they re-fit below.
        window->placeFromWindowControl(
            window->wid, at.x(), at.y(), resized ? place->w : 0, resized ? place->h : 0);
    }
    if (layout.relayoutDocuments)
        layout.relayoutDocuments();
    restoreStacking(board, boardOrder);
    restoreStacking(view(), roomOrder);
    keepRosterClearOfCameras();
}

void LiveRoomVC::sendOwnOpen(const ProtoMsg::WindowControl &m)
{
    m_ownOpens.insert(text(m.wid()));
    ZelRoomSocket::sharedSocket().sendWindowControl(m);
}

void LiveRoomVC::openWindowContent(ZelRoomSocket &socket, ProtoMsg::WindowControl &m)
{
    switch (m.content_case()) {
    case ProtoMsg::WindowControl::kCdtimer:
        m.mutable_cdtimer()->set_controltype(ProtoMsg::CDTIMER_CONTROL_TYPE_OPEN);
        receiveTimer(socket, &m.cdtimer());
        break;
    case ProtoMsg::WindowControl::kHomework:
        m.mutable_homework()->set_controltype(ProtoMsg::HOMEWORK_CONTROL_TYPE_OPEN);
        receiveHomework(socket, &m.homework());
        break;
    case ProtoMsg::WindowControl::kMedia:
        m.mutable_media()->set_controltype(ProtoMsg::MCT_OPEN);
        receiveMediaControlMsg(socket, &m.media());
        break;
    case ProtoMsg::WindowControl::kPpt:
        m.mutable_ppt()->set_controltype(ProtoMsg::PCT_OPEN);
        receivePPTControlMsg(socket, &m.ppt());
        break;
    case ProtoMsg::WindowControl::kDocument:
        m.mutable_document()->set_controltype(ProtoMsg::DCT_OPEN);
        receiveDocumentControlMsg(socket, &m.document());
        break;
    case ProtoMsg::WindowControl::kCourseware:
        m.mutable_courseware()->set_controltype(ProtoMsg::CCT_OPEN);
        receiveCoursewareControlMsg(socket, &m.courseware());
        break;
    case ProtoMsg::WindowControl::kArrangementImport:
        receiveArrangeMentCtrl(socket, &m.arrangementimport());
        break;
    case ProtoMsg::WindowControl::kWebViewCtrl:
        openWebContent(m);
        break;
    default:
        break;
    }
}

void LiveRoomVC::openWebContent(const ProtoMsg::WindowControl &m)
{
    const ProtoMsg::WebViewControl &control = m.webviewctrl();
    // Only web pages reach a web view; nothing else a message names.
    if (control.has_url() && !control.url().empty()
        && !WebAddress::isWebAddress(text(control.url()))) {
        consoleLog(QStringLiteral("webViewCtrl地址不是网页: ") + text(control.url()));
        return;
    }
    const QString wid = text(m.wid());
    const auto &layout = LiveRoomVLayoutManager::shared();
    const auto standardRect = [&layout]() -> QRectF {
        const LimitWindowModel &limits = LiveRoomViewSizeManager::shared().webViewWindow;
        const double k = layout.fullArea->width() / 1280.0;
        return QRectF(layout.pureBlackBoardOrigin, QSizeF(limits.w * k, limits.h * k));
    };
    auto &windows = BaseWindowView::windowList();
    if (BaseWindowView *window = windows.value(wid)) {
        if (!window->parentWidget())
            window->setParent(liveRoomBaseV());
        if (!layout.fullArea)
            return;
        // Normal again: the maximise that follows a maximised window of the
        // room's history would otherwise find it maximised already and leave
        // it at the new window's size.
        const QRectF frame = standardRect();
        m_neighbours.webContent->reopenWebContent(wid, frame);
        window->setWindowFrame(frame);
        window->show();
        ImageHelpers::bringToFront(window->parentWidget(), window);
        m_neighbours.webContent->loadCourseware(wid, control);
        return;
    }
    if (!layout.fullArea)
        return;
    const QString classId = entity && entity->tableId && !entity->tableId->isEmpty()
        ? *entity->tableId
        : QStringLiteral("0");
    const std::optional<QString> cid
        = control.cid().empty() ? std::nullopt : std::optional<QString>(text(control.cid()));
    BaseWindowView *made
        = m_neighbours.webContent->createWebContent(*this, wid, text(m.title()), cid, classId);
    if (!made)
        return;
    made->wid = wid;
    made->winType = BaseWindowViewType::general;
    made->setParent(liveRoomBaseV());
    made->setWindowFrame(standardRect());
    made->show();
    ImageHelpers::bringToFront(made->parentWidget(), made);
    windows.insert(wid, made);
    m_neighbours.webContent->loadCourseware(wid, control);
}

void LiveRoomVC::receiveArrangeMentCtrl(
    ZelRoomSocket &, const ProtoMsg::ArrangementImportControl *msg)
{
    if (msg)
        consoleLog(QStringLiteral("receiveArrangeMentCtrl: ") + text(msg->ShortDebugString()));
}

void LiveRoomVC::receiveLearningMaterialCtrl(
    ZelRoomSocket &, const ProtoMsg::LearningMaterialsFileDirectory *msg)
{
    if (msg)
        consoleLog(QStringLiteral("receiveLearningMaterialCtrl:") + text(msg->ShortDebugString()));
}

void LiveRoomVC::receiveWebViewCtrl(ZelRoomSocket &, const ProtoMsg::WebViewControl *msg)
{
    if (!msg)
        return;
    consoleLog(QStringLiteral("receiveWebViewCtrl:") + text(msg->ShortDebugString()));
    m_neighbours.webContent->receiveWebViewCtrl(*msg);
}

void LiveRoomVC::windowControlList(ZelRoomSocket &socket, const ProtoMsg::WindowHistory *msg)
{
    if (!msg)
        return;
    // After a reconnect the windows are still on screen: the history opens
    // them again, which must not restack them over what the teacher had in
    // front (a homework, a diagnostic page the history does not list), nor
    // under or over her open panels.
    QWidget *host = liveRoomBaseV();
    QList<QPointer<QWidget>> shown;
    for (QObject *child : host->children())
        if (auto *w = qobject_cast<QWidget *>(child); w && w->isVisible()
            && (qobject_cast<BaseWindowView *>(w)
                || w->property(ImageHelpers::kKeepAboveDocuments).toBool()))
            shown << w;
    m_listingWindows = true;
    const auto listed = qScopeGuard([this] { m_listingWindows = false; });
    for (const ProtoMsg::WindowControl &element : msg->windowcontrol()) {
        consoleLog(QStringLiteral("windowControlList:") + text(element.ShortDebugString()));
        const int status = element.has_windowstatus() ? int(element.windowstatus()) : 0;
        const bool camera = element.has_windowtype() && element.windowtype() == 1;
        if ((status == 1 || status == 2) && !camera) {
            ProtoMsg::WindowControl open = element;
            open.set_windowstatus(ProtoMsg::WINDOW_STATUS_OPEN);
            receiveWindowControl(socket, &open);
            if (status == 2)
                receiveWindowControl(socket, &element);
        } else {
            receiveWindowControl(socket, &element);
        }
        if (m_closed)
            return;
    }
    for (qsizetype i = shown.size() - 2; i >= 0; --i) {
        QWidget *below = shown[i];
        QWidget *above = shown[i + 1];
        if (below && above && below->parentWidget() == host && above->parentWidget() == host)
            below->stackUnder(above);
    }
}

void LiveRoomVC::applyTeacherEncoder(bool large)
{
    if (isTRTC) {
        if (engine)
            engine->setVideoEncoderParam(
                large ? TRTCVideoEncParam {15, 62, 600, 0} : TRTCVideoEncParam {15, 50, 100, 0});
        return;
    }
    agoraEncoderConfigure.mirrorMode
        = Preferences::shared().boolForKey(PrefKeys::mirrorMode) ? 1 : 2;
    agoraEncoderConfigure.width = large ? 640 : 160;
    agoraEncoderConfigure.height = large ? 480 : 120;
    if (m_agoraEngine)
        m_agoraEngine->setVideoEncoderConfiguration(agoraEncoderConfigure);
}

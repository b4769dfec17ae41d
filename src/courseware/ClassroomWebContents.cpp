/*
 * Connects web courseware windows with the classroom's signalling in both directions. Incoming
 * control creates windows, registers them in DocumentManager's list and later finds them there by
 * id; the windows' own events come back through the delegate calls and leave as WindowControl or
 * WebViewControl messages. install() hooks this into the classroom factory and the shared window
 * handlers, so it has to run before a classroom needs web windows. The room is held weakly, and
 * calls that need it check that it still exists.
 */
#include "courseware/ClassroomWebContents.h"

#include "classroom/LiveRoomVC.h"
#include "core/Log.h"
#include "courseware/CoursewareDocuments.h"
#include "courseware/RemoteWindowHandlers.h"
#include "media/BaseWindowView.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "media/model/LiveRoomViewSizeManager.h"
#include "signalling/ZelRoomSocket.h"
#include "whiteboard/DocumentManager.h"

#include <QDateTime>

namespace {

std::string bytes(const QString &text)
{
    return text.toStdString();
}

void sendWindow(ProtoMsg::WindowControl &m, const WebViewContentVC &vc)
{
    // Outgoing window messages name the window by its file id; a window without one sends the
    // message with wid unset.
    if (vc.curFileId)
        m.set_wid(bytes(*vc.curFileId));
    ZelRoomSocket::sharedSocket().sendWindowControl(m);
}

} // namespace

ClassroomWebContents::ClassroomWebContents(LiveRoomVC &room)
    : m_room(&room)
{
}

ClassroomWebContents::~ClassroomWebContents()
{
    // Windows outliving their classroom report to nobody.
    for (const QPointer<QObject> &object :
        std::as_const(DocumentManager::shared().webContentVcList)) {
        // The list holds weak pointers, so a window already deleted casts to null and is skipped.
        // Comparing the delegate leaves windows that report to another classroom untouched.
        auto *vc = qobject_cast<WebViewContentVC *>(object.data());
        if (vc && vc->delegate == this)
            vc->delegate = nullptr;
    }
}

WebViewContentVC *ClassroomWebContents::find(const QString &wid)
{
    // An unknown wid, a deleted window and an object of another type all come out as null, so
    // callers need a single check.
    return qobject_cast<WebViewContentVC *>(
        DocumentManager::shared().webContentVcList.value(wid).data());
}

BaseWindowView *ClassroomWebContents::createWebContent(LiveRoomVC &, const QString &wid,
    const QString &title, const std::optional<QString> &cid, const QString &classId)
{
    auto *vc = new WebViewContentVC();
    const auto &layout = LiveRoomVLayoutManager::shared();
    // Without a known area there is nothing to scale by, and the window keeps the frame it was
    // constructed with.
    if (layout.fullArea) {
        const LimitWindowModel &limits = LiveRoomViewSizeManager::shared().webViewWindow;
        // Limits are given for an area 1280 wide and scale by width in both directions: in an area
        // 1920 wide k is 1.5, so 400 by 300 becomes 600 by 450.
        const double k = layout.fullArea->width() / 1280.0;
        vc->originRect = QRectF(layout.pureBlackBoardOrigin, QSizeF(limits.w * k, limits.h * k));
        vc->view()->setWindowFrame(vc->originRect);
    }
    vc->headBar()->titleLabel()->setText(title);
    vc->curFileId = cid;
    vc->classId = classId;
    vc->delegate = this;
    // From here on find() can reach the window. The list does not own it, since its entries are
    // weak pointers.
    DocumentManager::shared().webContentVcList.insert(wid, vc);
    return vc->view();
}

bool ClassroomWebContents::loadCourseware(
    const QString &wid, const ProtoMsg::WebViewControl &control)
{
    WebViewContentVC *vc = find(wid);
    // False tells the caller that no window is registered under this wid, so nothing was loaded.
    if (!vc)
        return false;
    vc->loadCourseware(&control);
    return true;
}

void ClassroomWebContents::reopenWebContent(const QString &wid, const QRectF &frame)
{
    WebViewContentVC *vc = find(wid);
    if (!vc)
        return;
    vc->originRect = frame;
    // The scaled state is cleared only if it is set; a window at normal size just gets its new
    // originRect.
    if (vc->scaleTemp())
        vc->setScaleTemp(false);
}

void ClassroomWebContents::receiveWebViewCtrl(const ProtoMsg::WebViewControl &msg)
{
    if (!msg.has_cid())
        return;
    // The lookup uses the message's cid as the list key, so a control reaches only a window
    // registered under that same id. Others are dropped silently.
    if (WebViewContentVC *vc = find(QString::fromStdString(msg.cid())))
        vc->applyWebViewControl(&msg);
}

void ClassroomWebContents::raiseWebWindow(WebViewContentVC &vc)
{
    ProtoMsg::WindowControl m;
    m.set_z(float(double(QDateTime::currentMSecsSinceEpoch()) / 1000.0));
    sendWindow(m, vc);
}

void ClassroomWebContents::moveWebWindow(WebViewContentVC &vc, double x, double y)
{
    const auto &area = LiveRoomVLayoutManager::shared().fullArea;
    // Sizes travel in hundredths of the area's width, heights too.
    const double factor = area && area->width() > 0 ? 100.0 / area->width() : 1.0;
    // In an area 1280 wide, a window of 640 by 320 is sent as w 50 and h 25. The x and y are
    // passed on as the caller gave them, and without a usable area the factor of 1 sends plain
    // sizes.
    const QRectF frame = vc.view()->windowFrame();
    ProtoMsg::WindowControl m;
    m.set_x(float(x));
    m.set_y(float(y));
    m.set_w(float(frame.width() * factor));
    m.set_h(float(frame.height() * factor));
    sendWindow(m, vc);
}

void ClassroomWebContents::sendWebViewControl(
    const std::optional<QString> &data, const DocuModel &model)
{
    ProtoMsg::WebViewControl m;
    m.set_cid(bytes(model.fileID));
    // Absent data leaves the field unset, which a receiver can tell apart from data that is
    // present but empty.
    if (data)
        m.set_webdata(bytes(*data));
    // An address of one character or less is treated as none and left out of the message.
    if (model.fileUrl.size() > 1)
        m.set_url(bytes(model.fileUrl));
    ZelRoomSocket::sharedSocket().sendWebViewCtrlMsg(m);
}

void ClassroomWebContents::closeWebWindow(WebViewContentVC &vc)
{
    ProtoMsg::WindowControl m;
    m.set_windowstatus(ProtoMsg::WINDOW_STATUS_CLOSE);
    sendWindow(m, vc);
}

void ClassroomWebContents::toggleWebWindowSize(bool isScale, WebViewContentVC &vc)
{
    ProtoMsg::WindowControl m;
    // Only the state and the window's id are sent; the message carries no frame.
    m.set_windowstatus(
        isScale ? ProtoMsg::WINDOW_STATUS_MAXIMIZED : ProtoMsg::WINDOW_STATUS_NORMALIZED);
    sendWindow(m, vc);
}

void ClassroomWebContents::openWebViewFile(const QVariantMap &value)
{
    // The classroom turns the record into the class-wide window's message.
    if (!m_room)
        consoleLog(QStringLiteral("openWebViewFile: nobody opens ")
            + value.value(QStringLiteral("id")).toString());
    else if (openWebViewFileHandler)
        openWebViewFileHandler(*m_room, value);
    else
        m_room->openWebViewFile(value);
}

void ClassroomWebContents::openCourseware(const DocuModelPtr &document)
{
    // The room pointer turns null once the classroom is destroyed, and a late call from a window
    // then does nothing.
    if (!m_room || !document)
        return;
    // The neighbour is held through a more general type, so the cast finds out whether it is the
    // one that can open courseware. A missing neighbour fails the cast as well and is logged.
    if (auto *documents = dynamic_cast<CoursewareDocuments *>(m_room->neighbours().documents.get()))
        documents->openCourseware(document);
    else
        consoleLog(QStringLiteral("openCourseware: no documents"));
}

void ClassroomWebContents::install()
{
    // Stores a factory rather than an object, so each classroom gets an instance bound to its own
    // room.
    ClassroomNeighbours::shared().webContent
        = [](LiveRoomVC &room) { return std::make_unique<ClassroomWebContents>(room); };
    BaseWindowHandlers &table = BaseWindowView::handlers();
    // The scale and place handlers are given find as their lookup, so they use the same list that
    // createWebContent fills.
    table.scaleWebContent = RemoteWindowHandlers::scale(&ClassroomWebContents::find);
    table.placeWebContent = RemoteWindowHandlers::place(&ClassroomWebContents::find);
    table.closeWebContentController = [](BaseWindowView &view) {
        WebViewContentVC *vc = WebViewContentVC::controllerOf(&view);
        // Returning false reports that the view has no web courseware controller and that nothing
        // was closed here.
        if (!vc)
            return false;
        vc->closeFromRemote();
        return true;
    };
}

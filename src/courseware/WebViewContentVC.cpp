/*
 * Runs one floating window that shows a web courseware page under a head bar. Controls come in
 * through loadCourseware and applyWebViewControl, the page's own messages through
 * handleBridgeMessage, and the user's actions through the head bar and base view callbacks; news
 * for the classroom goes out by the delegate. loadCourseware clears loadSucceed, and data then
 * waits in waitCmdList or m_pageState until the page reports onWebToolPrepared. m_pageState holds
 * the last known state, which the same page gets back when loadCourseware opens it again.
 */
#include "courseware/WebViewContentVC.h"

#include "app/helpers/ImageHelpers.h"
#include "app/helpers/ResizeHook.h"
#include "classroom/RoomPresses.h"
#include "core/DelayedCall.h"
#include "core/JsonHelpers.h"
#include "core/Log.h"
#include "courseware/DocumentWindowFrames.h"
#include "courseware/PDFVC.h"
#include "courseware/model/PageWindowRules.h"
#include "courseware/model/WebCoursewareRules.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "media/model/LiveRoomViewSizeManager.h"
#include "signalling/proto/TrailModuleRoot.pb.h"
#include "web/WebAddress.h"
#include "web/WebScriptBridge.h"

#include <QEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebEnginePage>
#include <utility>

namespace {

const char *const kControllerProperty = "taliroWebViewContentVC";
const QString kTransfer = QStringLiteral("transferPureData");
const QString kBridgeEmitter = QStringLiteral("bridgeEmitter");
const QString kPrepared = QStringLiteral("onWebToolPrepared");
const QString kCloudDriveOpen = QStringLiteral("cloudDriveOpen");

// Keeps a field that was not set apart from one set to empty text; applyWebViewControl leaves the
// page alone for the first but not for the second.
std::optional<QString> text(bool has, const std::string &value)
{
    return has ? std::optional<QString>(QString::fromStdString(value)) : std::nullopt;
}

std::optional<QString> textOf(const QVariantMap &map, const char *key)
{
    const QVariant v = map.value(QLatin1String(key));
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

} // namespace

WebViewContentVC::WebViewContentVC()
{
    auto *view = new ClassFileBaseView();
    m_view = view;
    // The controller becomes a child of the view it has just made, so deleting the view deletes
    // the controller too. The view itself starts without a parent.
    setParent(view);
    view->resize(500, 500);
    view->delegate = this;
    view->setProperty(kControllerProperty, QVariant::fromValue<QObject *>(this));
    view->setAutoFillBackground(true);

    m_headBar = new PDFHeadBar(view);
    m_headBar->delegate = this;
    m_web = new FileWebView(view);
    m_web->setAccessibleName(QStringLiteral("webContent"));
    m_web->setGeometry(0, 24, view->width(), view->height() - 24);
    m_delegateController = new WKDelegateController(this);
    m_delegateController->delegate = this;
    m_delegateController->attach(m_web, {kBridgeEmitter, kPrepared, kCloudDriveOpen});

    // A load still running after 60 seconds is stopped. loadFinished ends the wait, whether the
    // load worked or not.
    m_loadTimeout.setSingleShot(true);
    m_loadTimeout.setInterval(60000);
    connect(&m_loadTimeout, &QTimer::timeout, m_web, &QWebEngineView::stop);
    connect(m_web, &QWebEngineView::loadFinished, &m_loadTimeout, &QTimer::stop);

    view->layoutCornerButtons();
    onResize(view, [this] { layoutContent(); });
    layoutContent();
}

WebViewContentVC::~WebViewContentVC()
{
    // A pending delayed send has captured this, so it must be cancelled before the object is gone.
    DelayedCall::cancelAll(this);
    if (m_delegateController && m_web)
        m_delegateController->detach(m_web);
}

// Reads back the property the constructor set. A null view, or a widget without the property,
// gives null.
WebViewContentVC *WebViewContentVC::controllerOf(const QWidget *view)
{
    if (!view)
        return nullptr;
    return qobject_cast<WebViewContentVC *>(view->property(kControllerProperty).value<QObject *>());
}

void WebViewContentVC::layoutContent()
{
    if (!m_view)
        return;
    const auto &area = LiveRoomVLayoutManager::shared().fullArea;
    // Without a laid-out classroom the parts keep where they were made.
    if (!area)
        return;
    // The bar grows with the classroom, measured against a width of 1280: for a topBarH of 24, an
    // area 960 wide gives 0.75 × 24 = 18.
    const double barH
        = area->width() / 1280.0 * LiveRoomViewSizeManager::shared().webViewWindow.topBarH;
    const int b = std::max(1, int(std::lround(barH)));
    const int w = m_view->width();
    m_headBar->setGeometry(0, 0, w, b);
    m_web->setGeometry(0, b, w, std::max(1, m_view->height() - b));
}

void WebViewContentVC::bringToFront()
{
    if (m_view && m_view->parentWidget())
        ImageHelpers::bringToFront(m_view->parentWidget(), m_view);
}

// The origin is set before the page starts loading, so that its first messages already count.
// Starting the timer again gives each load its full 60 seconds.
void WebViewContentVC::load(const QUrl &url)
{
    // Script messages count only from the page of this address's origin.
    if (WebScriptBridge *bridge = WKDelegateController::bridge(m_web))
        bridge->setTrustedOrigin(url);
    m_web->hasLoaded = true;
    m_web->load(url);
    m_loadTimeout.start();
}

// Empty content replaces the old page while the web view stays for reuse. With the state dropped,
// loadCourseware finds nothing to give back even for the same file and address.
void WebViewContentVC::blankPage()
{
    // A page closed starts afresh when it opens again.
    m_pageState.reset();
    m_stateAwaitsPage = false;
    m_loadTimeout.stop();
    m_web->setHtml(QString());
}

void WebViewContentVC::removeView()
{
    if (m_view && m_view->parentWidget()) {
        m_view->hide();
        m_view->setParent(nullptr);
    }
}

void WebViewContentVC::evaluate(const QString &script)
{
    m_web->page()->runJavaScript(script);
}

void WebViewContentVC::putData(const QString &data, const QString &logLabel)
{
    const QString script = WebCoursewareRules::setDataScript(data);
    evaluate(script);
    consoleLog(logLabel + script);
}

// The id and address are compared with the old ones before these are overwritten; the other way
// round a change would never be noticed. A null control counts as no id and an empty address. The
// address is marked with the file id, then encoded, and the check is made on that result.
void WebViewContentVC::loadCourseware(const ProtoMsg::WebViewControl *control)
{
    loadSucceed = false;
    const std::optional<QString> cid
        = control ? text(control->has_cid(), control->cid()) : std::nullopt;
    const QString address
        = control && control->has_url() ? QString::fromStdString(control->url()) : QString();
    // The page shown, opened again, goes on from where it was.
    if (cid != curFileId || address != originURLStr)
        m_pageState.reset();
    m_stateAwaitsPage = m_pageState.has_value();
    curFileId = cid;
    docuModel->fileID = curFileId.value_or(QString());
    originURLStr = address;
    const QString marked
        = PDFVC::encodedAddress(WebCoursewareRules::markedAddress(address, docuModel->fileID));
    // Only web pages; the data of a refused address goes with it.
    if (!WebAddress::isWebAddress(marked)) {
        consoleLog(QStringLiteral("webContent地址不是网页: ") + address);
        return;
    }
    fullURL = QUrl(marked);
    load(*fullURL);
    const QString data = control && control->has_webdata()
        ? QString::fromStdString(control->webdata())
        : QString();
    // Delivered in the prepared branch of handleBridgeMessage, as the page cannot take it yet.
    if (!data.isEmpty())
        waitCmdList.append(data);
}

// An absent or unchanged address leaves the page running, so a control with data alone only
// changes its state. The comparison uses the address as received, since originURLStr is kept
// without the mark. Nothing goes back through the delegate from here.
void WebViewContentVC::applyWebViewControl(const ProtoMsg::WebViewControl *control)
{
    if (!control)
        return;
    const std::optional<QString> address = text(control->has_url(), control->url());
    if (address && address != originURLStr) {
        originURLStr = address;
        const QString marked
            = WebCoursewareRules::markedAddress(*address, curFileId.value_or(QString()));
        if (!WebAddress::isWebAddress(marked)) {
            consoleLog(QStringLiteral("webContent地址不是网页: ") + *address);
            return;
        }
        fullURL = QUrl(marked);
        load(*fullURL);
    }
    if (control->has_webdata() && !control->webdata().empty()) {
        m_pageState = QString::fromStdString(control->webdata());
        // A page still loading has no setData yet: it takes the state when
        // prepared.
        if (!loadSucceed) {
            m_stateAwaitsPage = true;
            return;
        }
        m_stateAwaitsPage = false;
        putData(*m_pageState, QStringLiteral("scriptStr:"));
    }
}

void WebViewContentVC::wkDidReceiveScriptMessage(const QString &name, const QVariant &body)
{
    handleBridgeMessage(name, body);
}

void WebViewContentVC::handleBridgeMessage(const QString &name, const QVariant &body)
{
    // A JSON document needs an array or object at its top, so a body that is not text is wrapped
    // in a list for the log: 5 appears as [5].
    const bool isText = body.typeId() == QMetaType::QString;
    const QString bodyText = isText
        ? body.toString()
        : QString::fromUtf8(
            QJsonDocument::fromVariant(QVariantList {body}).toJson(QJsonDocument::Compact));
    consoleLog(QStringLiteral("webContent messageName:") + name);
    consoleLog(QStringLiteral("webContent messageBody:") + bodyText);
    if (name == kBridgeEmitter) {
        if (!isText)
            return;
        const std::optional<QVariantMap> message = parseJSONDictionary(bodyText);
        if (!message)
            return;
        // A key that is missing or not text counts as empty, and the message is then taken as a
        // page state. A key with an unknown name is ignored.
        const QVariant keyValue = message->value(QStringLiteral("key"));
        const QString key
            = keyValue.typeId() == QMetaType::QString ? keyValue.toString() : QString();
        const QVariant value = message->value(QStringLiteral("value"));
        if (key == QLatin1String("openNextCW")) {
            blankPage();
            if (delegate)
                delegate->openNextCourseware();
            removeView();
        } else if (key == QLatin1String("cloudDriveOpen")) {
            if (delegate)
                delegate->openWebViewFile(
                    value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap());
        } else if (key.isEmpty()) {
            // A burst of page states sends only its last, 0.25 s after it.
            const QByteArray json = QJsonDocument(QJsonObject::fromVariantMap(*message))
                                        .toJson(QJsonDocument::Compact);
            transferJSCmds
                = json.isEmpty() ? std::nullopt : std::optional<QString>(QString::fromUtf8(json));
            if (transferJSCmds) {
                m_pageState = transferJSCmds;
                // The page has just reported a newer state of its own, so the one waiting for it
                // must not be put over it.
                m_stateAwaitsPage = false;
            }
            // Restarting under the same name drops the send still pending: states at 0, 100 and
            // 200 ms lead to one send at about 450 ms.
            DelayedCall::restart(this, kTransfer, 250, [this] { transferPureData(); });
        }
        return;
    }
    if (name == kPrepared) {
        loadSucceed = true;
        // The list is emptied before the loop, so a second prepared message does not put the same
        // data again.
        const QStringList waiting = std::exchange(waitCmdList, {});
        for (const QString &data : waiting) {
            putData(data, QStringLiteral("wait scriptStr:"));
            if (delegate)
                delegate->sendWebViewControl(data, *docuModel);
        }
        // Comes after the waiting data, so that the kept state has the last word. Unlike that data
        // it goes to the page only, not to the delegate.
        if (std::exchange(m_stateAwaitsPage, false) && m_pageState)
            putData(*m_pageState, QStringLiteral("state scriptStr:"));
        return;
    }
    if (name == kCloudDriveOpen) {
        consoleLog(QStringLiteral("cloudDriveOpen ") + bodyText);
        if (!isText)
            return;
        const std::optional<QVariantMap> record = parseJSONDictionary(bodyText);
        if (!record)
            return;
        // A model of its own, since docuModel describes the page shown in this window. Fields
        // missing or not text keep their defaults.
        auto document = std::make_shared<DocuModel>();
        if (const auto v = textOf(*record, "id"))
            document->fileID = *v;
        if (const auto v = textOf(*record, "type"))
            document->type = *v;
        if (const auto v = textOf(*record, "name"))
            document->fileName = *v;
        if (const auto v = textOf(*record, "uri"))
            document->fileUrl = *v;
        if (const auto v = textOf(*record, "studentName"))
            document->studentName = *v;
        if (const auto v = textOf(*record, "studentId"))
            document->studentId = *v;
        if (const auto v = textOf(*record, "paramsText"))
            document->paramText = *v;
        if (delegate)
            delegate->openCourseware(document);
    }
}

void WebViewContentVC::transferPureData()
{
    if (delegate)
        delegate->sendWebViewControl(transferJSCmds, *docuModel);
}

// The choice is remembered for refitWindow, which applies it again without raising the window, and
// for applyRemoteFrame, which leaves a scaled window's frame alone.
void WebViewContentVC::setScaleTemp(bool scaled)
{
    bringToFront();
    m_scaleTemp = scaled;
    DocumentWindowFrames::applyScale(m_view, m_headBar, scaled, originRect);
}

void WebViewContentVC::refitWindow()
{
    DocumentWindowFrames::applyScale(m_view, m_headBar, m_scaleTemp, originRect);
}

void WebViewContentVC::headBarScale(bool isScale)
{
    m_view->isScale = isScale;
    setScaleTemp(isScale);
    if (delegate)
        delegate->toggleWebWindowSize(isScale, *this);
}

// The scale is undone while the view is still in its parent, because bringToFront does nothing
// once removeView has taken it out. The delegate hears of the close last.
void WebViewContentVC::headBarClose()
{
    blankPage();
    setScaleTemp(false);
    removeView();
    if (delegate)
        delegate->closeWebWindow(*this);
}

// Sends no data, only docuModel with the file id and the address as received, without the mark
// that fullURL carries. Until an address has been accepted there is nothing to load, but the
// delegate is still told.
void WebViewContentVC::headBarReload()
{
    if (fullURL)
        load(*fullURL);
    docuModel->fileID = curFileId.value_or(QString());
    docuModel->fileUrl = originURLStr.value_or(QString());
    if (delegate)
        delegate->sendWebViewControl(std::nullopt, *docuModel);
}

void WebViewContentVC::baseViewMoved(double x, double y, const QRectF &frame)
{
    bringToFront();
    originRect = frame;
    if (delegate)
        delegate->moveWebWindow(*this, x, y);
}

bool WebViewContentVC::baseViewRefused()
{
    return RoomPresses::refusedWhileAway(view());
}

void WebViewContentVC::baseViewMouseDown()
{
    if (delegate)
        delegate->raiseWebWindow(*this);
}

// The window comes to the front even if its frame is then not changed: when it is scaled, the area
// is unknown or remoteFrame gives no placement, the old frame and originRect stay.
void WebViewContentVC::applyRemoteFrame(double x, double y, double w, double h)
{
    bringToFront();
    if (m_scaleTemp)
        return;
    const auto &area = LiveRoomVLayoutManager::shared().fullArea;
    if (!area)
        return;
    // Sizes kept between the window's minimum and the area, as for the
    // other document windows.
    const auto placement = PageWindowRules::remoteFrame(x, y, w, h, *area,
        m_view->windowFrame().size(), QSizeF(m_view->minWidth, m_view->minHeight));
    if (!placement)
        return;
    m_view->setWindowFrame(placement->frame);
    originRect = placement->frame;
}

// Works on a scaled window too and does not raise it, unlike applyRemoteFrame.
void WebViewContentVC::setClampedFrame(double x, double y, double w, double h)
{
    const auto &area = LiveRoomVLayoutManager::shared().fullArea;
    if (!area)
        return;
    const QRectF frame = PageWindowRules::clampedFrame(x, y, w, h, *area);
    m_view->setWindowFrame(frame);
    originRect = frame;
}

// The view stays in its parent and the delegate is not told, unlike in headBarClose, so this close
// is not reported back.
void WebViewContentVC::closeFromRemote()
{
    setScaleTemp(false);
    blankPage();
}

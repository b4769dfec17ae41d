/*
 * Builds the timer's view, title bar and web page on first use and carries controls between the
 * page and the classroom. A start posted by the page passes through the script bridge,
 * handleScriptMessage and startTimer to the delegate; drags and the close button end at the same
 * delegate call with another control number. The other way round, placeWindow and closeFromRoom
 * apply the room's controls and make no delegate call themselves. A count to resume waits in
 * m_resume until pageLoaded sees the timer page finish loading.
 */
#include "timer/TimerNetVC.h"

#include "api/HttpHandler.h"
#include "app/helpers/ResizeHook.h"
#include "classroom/RoomPresses.h"
#include "core/JsonHelpers.h"
#include "core/Log.h"
#include "core/WindowBounds.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "panels/TimeNetVCDelegate.h"
#include "web/WebAddress.h"
#include "web/WebProfile.h"
#include "web/WebScriptBridge.h"

#include <QDateTime>
#include <QEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cmath>

namespace {

const char *const kControllerProperty = "taliroTimerNetVC";
constexpr int kHeadBarHeight = 30;
const QString kFixedDuration = QStringLiteral("0,5,0,0");

} // namespace

TimerNetVC::TimerNetVC(QObject *parent)
    : QObject(parent)
{
}

TimerNetVC::~TimerNetVC()
{
    // view() makes the web view and the title bar children of m_view, so this one delete takes
    // them along, and the load timer with the web view.
    delete m_view.data();
}

// Reads back the pointer that view() stored on the widget. A null view, a widget without the
// property or one holding another kind of object gives null.
TimerNetVC *TimerNetVC::controllerOf(const QWidget *view)
{
    if (!view)
        return nullptr;
    return qobject_cast<TimerNetVC *>(view->property(kControllerProperty).value<QObject *>());
}

TimeNetBaseView *TimerNetVC::view()
{
    if (m_view)
        return m_view;
    // loadView
    m_view = new TimeNetBaseView();
    m_view->setGeometry(originRect.toRect());
    // Copied once, when the view is built: a later change to this object's fatherRect does not
    // reach an existing view.
    m_view->fatherRect = fatherRect;
    m_view->delegate = this;
    m_view->winType = BaseWindowViewType::timer_w;
    m_view->setProperty(kControllerProperty, QVariant::fromValue<QObject *>(this));
    // viewDidLoad
    m_view->setAutoFillBackground(true);
    QPalette palette = m_view->palette();
    palette.setColor(QPalette::Window, QColor(0xD3, 0xD3, 0xD3));
    m_view->setPalette(palette);
    // These two calls build the parts if needed; m_wkView and m_headBar can be used directly only
    // after them.
    wkView()->setParent(m_view);
    headBar()->setParent(m_view);
    m_wkView->show();
    m_headBar->show();
    // The hook refits the parts at each later resize, and the direct call below does the first
    // fit.
    onResize(m_view, [this] { layoutParts(); });
    layoutParts();
    return m_view;
}

QWebEngineView *TimerNetVC::wkView()
{
    if (!m_wkView) {
        // The shared profile, so that clearing the cache reaches the timer too.
        m_wkView = new QWebEngineView(WebProfile::current());
        WebProfile::track(m_wkView->page());
        m_loadTimeout = new QTimer(m_wkView);
        m_loadTimeout->setSingleShot(true);
        QWebEngineView *web = m_wkView;
        // The web view is the connection's context, so the connection ends with it and the plain
        // pointer is not used after that.
        connect(m_loadTimeout, &QTimer::timeout, web, [web] {
            consoleLog(QStringLiteral("计时器页面加载超时"));
            web->stop();
        });
        // Counted from the load's start: stopped before the engine has begun
        // it, a load is dropped without ever reporting its end.
        connect(web, &QWebEngineView::loadStarted, m_loadTimeout,
            [this] { m_loadTimeout->start(pageTimeout); });
        connect(web, &QWebEngineView::loadFinished, m_loadTimeout, &QTimer::stop);
        connect(web, &QWebEngineView::loadFinished, this, &TimerNetVC::pageLoaded);
        // Has to come after m_wkView is set: userContentC calls wkView() in turn, which must then
        // return the finished view instead of building a second one.
        userContentC();
    }
    return m_wkView;
}

WebScriptBridge *TimerNetVC::userContentC()
{
    if (!m_bridge) {
        QWebEngineView *web = wkView();
        m_bridge = new WebScriptBridge(web->page(), web);
        // Only the timer page itself may start a countdown for the class.
        m_bridge->setTrustedOrigin(QUrl(HttpRequest::shared().timerURL()));
        // A message that arrives after this object is gone finds self null and is dropped.
        QPointer<TimerNetVC> self(this);
        m_bridge->addScriptMessageHandler(
            QStringLiteral("sendMessage"), [self](const QVariant &body) {
                if (self)
                    self->handleScriptMessage(QStringLiteral("sendMessage"), body);
            });
    }
    return m_bridge;
}

PDFHeadBar *TimerNetVC::headBar()
{
    if (!m_headBar) {
        m_headBar = new PDFHeadBar();
        m_headBar->delegate = this;
        m_headBar->titleLabel()->setText(QStringLiteral("计时器"));
        m_headBar->scaleBtn()->hide();
        m_headBar->reloadBtn()->hide();
    }
    return m_headBar;
}

void TimerNetVC::layoutParts()
{
    if (!m_view)
        return;
    const int w = m_view->width();
    const int h = m_view->height();
    headBar()->setGeometry(0, 0, w, kHeadBarHeight);
    // A view of 300 by 200 gives a bar of 300 by 30 and a page of 300 by 170. Below a height of 30
    // the page gets height 0 instead of a negative one.
    wkView()->setGeometry(0, kHeadBarHeight, w, std::max(0, h - kHeadBarHeight));
    m_headBar->raise();
}

void TimerNetVC::loadTimerPage()
{
    const QString address = HttpRequest::shared().timerURL();
    if (!WebAddress::isWebAddress(address))
        return;
    wkView()->load(QUrl(address));
}

void TimerNetVC::handleScriptMessage(const QString &name, const QVariant &body)
{
    consoleLog(QStringLiteral("message:") + name + QLatin1Char(' ') + body.toString());
    // Only a text body counts; an object posted directly is not the page's form.
    if (name != QLatin1String("sendMessage") || body.typeId() != QMetaType::QString)
        return;
    // The text must parse as a JSON object whose "type" is the string "cdtimer_start"; anything
    // else is dropped without an answer to the page.
    const std::optional<QVariantMap> message = parseJSONDictionary(body.toString());
    if (!message)
        return;
    const QVariant type = message->value(QStringLiteral("type"));
    if (type.typeId() == QMetaType::QString && type.toString() == QLatin1String("cdtimer_start"))
        startTimer(*message);
}

void TimerNetVC::startTimer(const QVariantMap &message)
{
    // The setting is passed to the room unread, so the only demand on it is that it is text.
    const QVariant param = message.value(QStringLiteral("param"));
    if (param.typeId() != QMetaType::QString)
        return;
    // The page counts at once; a count the class never got is taken back.
    if (RoomPresses::refusedWhileAway(m_view)) {
        if (m_wkView)
            m_wkView->reload();
        return;
    }
    // The second argument tells the controls apart: 1 for a start, 2 for a move, 3 for a close.
    // Only a start carries the page's own setting; the other two send kFixedDuration.
    if (delegate)
        delegate->sendCountdownTimerControl(param.toString(), 1, 0, 0);
}

void TimerNetVC::baseViewMoved(double x, double y, const QRectF &frame)
{
    if (m_view)
        m_view->raise();
    // originRect follows the drag before the report goes out, so it matches what the room is told.
    originRect = frame;
    if (delegate)
        delegate->sendCountdownTimerControl(kFixedDuration, 2, x, y);
}

bool TimerNetVC::baseViewRefused()
{
    return RoomPresses::refusedWhileAway(m_view);
}

void TimerNetVC::headBarClose()
{
    // Dropped before the reload, or the reloaded timer page would take the waiting count when it
    // finishes.
    m_resume.reset();
    if (m_wkView)
        m_wkView->reload();
    removeView();
    if (delegate)
        delegate->sendCountdownTimerControl(kFixedDuration, 3, 0, 0);
}

void TimerNetVC::resumeCount(const QString &param, qint64 startedMs)
{
    // Only stored here; pageLoaded hands it over. A second call before that replaces the first.
    m_resume = std::make_pair(param, startedMs);
}

void TimerNetVC::pageLoaded(bool ok)
{
    // Only the timer page itself takes the count; the reload of the page
    // shown before it does not.
    if (!ok || !m_resume || !m_wkView
        || m_wkView->url().adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment)
            != QUrl(HttpRequest::shared().timerURL())
                   .adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment))
        return;
    // The exchange empties m_resume while reading it, so a later reload of the same page does not
    // resume the count again.
    const auto [param, startedMs] = *std::exchange(m_resume, std::nullopt);
    // A start of 5000 seen at 65000 gives 60000 ms. A start ahead of this machine's clock gives 0,
    // not a negative time.
    const qint64 elapsed = std::max<qint64>(0, QDateTime::currentMSecsSinceEpoch() - startedMs);
    // Passed as JSON values: the setting is the room's text, never script.
    const QByteArray args
        = QJsonDocument(QJsonArray {param, double(elapsed)}).toJson(QJsonDocument::Compact);
    // With "0,5,0,0" and 60000 the text is ["0,5,0,0",60000], which apply spreads into two
    // arguments. A page that does not define resumeCountdown is left alone.
    m_wkView->page()->runJavaScript(
        QStringLiteral("if (window.resumeCountdown) resumeCountdown.apply(null, %1);")
            .arg(QString::fromUtf8(args)));
}

void TimerNetVC::closeFromRoom()
{
    // A waiting count must not outlive the close and turn up at the next open. Unlike
    // headBarClose, this sends nothing, as the close came from the room.
    m_resume.reset();
    wkView()->setHtml(QString());
    removeView();
}

void TimerNetVC::removeView()
{
    if (!m_view || !m_view->parentWidget())
        return;
    // The view is hidden and unparented but not deleted, so the next open reuses it. The missing
    // parent is what isOnScreen and openCountdownTimer go by.
    m_view->hide();
    m_view->setParent(nullptr);
}

bool TimerNetVC::isOnScreen() const
{
    return m_view && m_view->parentWidget();
}

void TimerNetVC::placeWindow(double x, double y)
{
    // A value that is not a number would leave the window nowhere.
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    TimeNetBaseView *v = view();
    if (v->parentWidget())
        v->raise();
    const auto &layout = LiveRoomVLayoutManager::shared();
    if (!layout.fullArea || layout.fullArea->width() <= 0)
        return;
    // Both axes scale by the width. With W 1000, cap 0 and topS 0, a move to x 10, y 5 asks for
    // left 100 and top 80; keptOnBoard then has the last word on the frame.
    const double W = layout.fullArea->width();
    originRect = WindowBounds::keptOnBoard(
        QRectF(layout.cap + x * W / 100, layout.topS + 30 + y * W / 100, v->width(), v->height()),
        layout.fullArea->size());
    v->setGeometry(originRect.toRect());
}

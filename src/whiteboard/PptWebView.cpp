/*
 * Hosts slides in a web engine view that accepts http and https addresses and leaves the wheel to
 * the widgets around it. loadAddress checks the address, gives its origin to the script bridge and
 * starts the timeout before the load; the page class then checks the navigation requests the
 * engine puts to it. Wheel events that reach the view or a watched child are taken and offered to
 * the ancestors in turn, while enter and leave events set the cursor and continue on their normal
 * way.
 */
#include "whiteboard/PptWebView.h"

#include "app/shell/Global.h"
#include "core/Log.h"
#include "web/WebProfile.h"
#include "web/WebScriptBridge.h"

#include <QApplication>
#include <QChildEvent>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWheelEvent>

namespace {

bool isWebUrl(const QUrl &url)
{
    // The host is required as well, so a bare "https:" does not pass even though its scheme does.
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// Whatever the page or a message asks for, the slide view stays on the web.
class WebOnlyPage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
    {
        // Addresses without a web scheme and host, such as about:blank or a data: address, are
        // refused here too.
        if (isWebUrl(url))
            return true;
        consoleLog(QStringLiteral("幻灯片页面只打开网页: ") + url.toDisplayString());
        return false;
    }
    // Links asking for a new window open nothing.
    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }
    // The script dialogs are answered without showing a box: an alert returns at once, while
    // confirm and prompt report a cancel to the script.
    void javaScriptAlert(const QUrl &, const QString &) override { }
    bool javaScriptConfirm(const QUrl &, const QString &) override { return false; }
    bool javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *) override
    {
        return false;
    }
};

} // namespace

PptWebView::PptWebView(QWidget *parent)
    : QWebEngineView(parent)
{
    // The page has to be set first: settings() and the bridge below use the view's current page.
    setPage(new WebOnlyPage(WebProfile::current(), this));
    WebProfile::track(page());
    settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    m_bridge = new WebScriptBridge(page(), this);
    setFocusPolicy(Qt::StrongFocus);
    m_loadTimeout.setSingleShot(true);
    m_loadTimeout.setInterval(kLoadTimeoutMs);
    connect(&m_loadTimeout, &QTimer::timeout, this, [this] {
        consoleLog(QStringLiteral("幻灯片页面加载超时"));
        stop();
    });
    // loadFinished also comes for a load that failed, so the timer does not run on after an error.
    connect(this, &QWebEngineView::loadFinished, &m_loadTimeout, &QTimer::stop);
    // Children added while the base class was being constructed never reached this class's
    // event(), so they are picked up here.
    for (QObject *child : children())
        watch(child);
}

bool PptWebView::loadAddress(const QUrl &url)
{
    if (!isWebUrl(url))
        return false;
    // The origin is set before the load starts, so that the bridge knows it by the time the new
    // page's scripts run.
    m_bridge->setTrustedOrigin(url);
    m_loadTimeout.start();
    load(url);
    return true;
}

bool PptWebView::event(QEvent *event)
{
    // The page draws into a child widget the engine makes when it likes.
    if (event->type() == QEvent::ChildAdded)
        watch(static_cast<QChildEvent *>(event)->child());
    if (event->type() == QEvent::Wheel) {
        passWheelOn(static_cast<QWheelEvent *>(event));
        return true;
    }
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave)
        keepDrawingCursor(this);
    return QWebEngineView::event(event);
}

void PptWebView::watch(QObject *child)
{
    // A child may still be under construction when ChildAdded arrives; asking whether it is a
    // widget already works then, and the filter needs nothing beyond its QObject part.
    if (child && child->isWidgetType())
        child->installEventFilter(this);
}

bool PptWebView::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Wheel:
        passWheelOn(static_cast<QWheelEvent *>(event));
        return true;
    case QEvent::Enter:
    case QEvent::Leave:
        // The cursor goes on the child itself, because a widget with a cursor of its own does not
        // show its parent's.
        keepDrawingCursor(qobject_cast<QWidget *>(watched));
        break;
    default:
        break;
    }
    return QWebEngineView::eventFilter(watched, event);
}

// When no ancestor accepts the event it is dropped, since both callers report it as handled either
// way.
void PptWebView::passWheelOn(QWheelEvent *event)
{
    // A made-up wheel event reaches only its receiver: walk up ourselves
    // until someone takes it (the canvas's scroll area, usually).
    const QPoint here = event->position().toPoint();
    for (QWidget *next = parentWidget(); next; next = next->parentWidget()) {
        QWheelEvent passed(mapTo(next, here), event->globalPosition(), event->pixelDelta(),
            event->angleDelta(), event->buttons(), event->modifiers(), event->phase(),
            event->inverted(), event->source());
        // A new event counts as accepted; without clearing the flag, an ancestor that left it
        // alone would end the walk.
        passed.setAccepted(false);
        QApplication::sendEvent(next, &passed);
        if (passed.isAccepted())
            return;
    }
}

void PptWebView::keepDrawingCursor(QWidget *widget)
{
    if (widget)
        widget->setCursor(Global::shared().drawCursor);
}

/*
 * Runs one screen capture at a time, from hiding the caller's windows to delivering the picture. A
 * start records the caller and handler, hides windows if asked, and then opens one overlay per
 * screen, after a delay when something was hidden. Every way out of a started capture, whether a
 * result, a cancel, an unreadable screen or a screen change, goes through endCapture(), which
 * tears the overlays down, shows the windows again and answers the handler. The interaction state
 * and window list kept here are shared by all overlays.
 */
#include "screenshot/SnipManager.h"

#include "core/Log.h"
#include "screenshot/SnipSources.h"
#include "screenshot/SnipView.h"
#include "screenshot/SnipWindow.h"
#include "screenshot/SnipWindowController.h"
#include "screenshot/model/SnipUtil.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

SnipManager *SnipManager::sharedInstance()
{
    // Created on first use and never deleted. The constructor connects to qGuiApp, so the
    // application object must exist by then.
    static SnipManager *instance = new SnipManager;
    return instance;
}

SnipManager::SnipManager()
    : m_windowListSource(makeXcbWindowListSource())
    , m_stillSource(makeScreenStillSource())
{
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen *screen) {
        watchScreen(screen);
        screenChanged();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &SnipManager::screenChanged);
    for (QScreen *screen : QGuiApplication::screens())
        watchScreen(screen);
}

void SnipManager::watchScreen(QScreen *screen)
{
    connect(screen, &QScreen::geometryChanged, this, &SnipManager::screenChanged);
}

QList<SnipWindowController *> SnipManager::windowControllerArray() const
{
    QList<SnipWindowController *> controllers;
    for (const auto &c : m_windowControllerArray)
        if (c)
            controllers.append(c);
    return controllers;
}

void SnipManager::setSources(
    std::unique_ptr<SnipWindowListSource> windowList, std::unique_ptr<SnipStillSource> still)
{
    m_windowListSource = windowList ? std::move(windowList) : makeXcbWindowListSource();
    m_stillSource = still ? std::move(still) : makeScreenStillSource();
}

void SnipManager::startCapture(QObject *caller, ImageBlock imageBlock)
{
    startCaptureWithHiddenWindows({}, caller, std::move(imageBlock));
}

void SnipManager::startCaptureWithHiddenWindows(
    const QList<QWidget *> &hiddenWindows, QObject *caller, ImageBlock imageBlock)
{
    if (m_isWorking) {
        // The running capture keeps its own caller; this one still gets an answer.
        if (imageBlock)
            imageBlock(QImage());
        return;
    }
    m_isWorking = true;
    // Marks this capture for the delayed opening. If capture 1 ends during the delay the number
    // becomes 2 and a new start makes it 3, so the old callback, still carrying 1, does nothing.
    const quint64 generation = ++m_generation;
    m_captureState = SnipHovering;
    m_imageBlock = std::move(imageBlock);
    m_caller = caller;
    // A QPointer reads null both when no caller was given and when the caller has been destroyed;
    // this flag tells the two apart.
    m_callerGuarded = caller != nullptr;
    m_arrayRect.clear();
    m_hiddenWindows.clear();
    m_hiddenNumbers.clear();
    for (QWidget *w : hiddenWindows) {
        if (!w)
            continue;
        // internalWinId() does not create a native window as winId() would; a widget without one
        // has no number to leave out.
        if (w->internalWinId())
            m_hiddenNumbers.append(quint64(w->internalWinId()));
        // Windows that were already hidden are not remembered, so the end of the capture does not
        // show them.
        if (w->isVisible()) {
            m_hiddenWindows.append(w);
            w->hide();
        }
    }
    if (m_hiddenWindows.isEmpty()) {
        openOverlays(generation);
        return;
    }
    // X takes the windows off the screen (and the windows below repaint)
    // after this turn: read the stills once that is done.
    QTimer::singleShot(kUnmapDelayMs, this, [this, generation] { openOverlays(generation); });
}

void SnipManager::openOverlays(quint64 generation)
{
    if (!m_isWorking || generation != m_generation)
        return;
    const QList<SnipWindowInfo> windows
        = m_windowListSource ? m_windowListSource->windowList() : QList<SnipWindowInfo>();
    for (const SnipWindowInfo &info : windows)
        if (!m_hiddenNumbers.contains(info.windowNumber))
            m_arrayRect.append(info);

    const QPointF pointer = QCursor::pos();
    SnipWindowController *keyController = nullptr;
    bool readable = true;
    for (QScreen *screen : QGuiApplication::screens()) {
        auto *controller = new SnipWindowController(this);
        auto *window = new SnipWindow(screen->geometry());
        // windowHandle() is null until the native window exists, and the handle is needed to place
        // it on the right screen.
        window->createWinId();
        if (window->windowHandle())
            window->windowHandle()->setScreen(screen);
        auto *view = new SnipView(window);
        view->setGeometry(0, 0, screen->geometry().width(), screen->geometry().height());
        view->setUpPickView();
        controller->setWindow(window);
        // Stored before the start is tried, so that endCapture() also closes the overlay of a
        // screen that fails.
        m_windowControllerArray.append(controller);
        m_captureState = SnipHovering;
        if (!controller->startCaptureWithScreen(screen)) {
            readable = false;
            break;
        }
        // The first screen is the fallback for the keyboard; the screen holding the pointer
        // replaces it.
        if (!keyController || SnipUtil::isPoint(pointer, QRectF(screen->geometry())))
            keyController = controller;
    }
    if (!readable) {
        consoleLog(QStringLiteral("screenshot: the screen could not be read"));
        endCapture(QImage());
        return;
    }
    if (keyController)
        keyController->takeKeyboard();
    emit captureShown();
}

void SnipManager::endCapture(const QImage &image)
{
    if (!m_isWorking)
        return;
    // Cleared before anything else, so a nested call to endCapture() returns at once and the
    // handler can start a new capture.
    m_isWorking = false;
    ++m_generation;
    const auto controllers = m_windowControllerArray;
    m_windowControllerArray.clear();
    for (const auto &controller : controllers) {
        if (!controller)
            continue;
        controller->closeOverlay();
        // Deletion is deferred because a controller may still be on the call stack when it ends
        // the capture.
        controller->deleteLater();
    }
    restoreHiddenWindows();
    // The handler belongs to this capture only.
    ImageBlock block = std::move(m_imageBlock);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    m_imageBlock = nullptr;
    const bool callerAlive = !m_callerGuarded || m_caller;
    m_caller = nullptr;
    m_callerGuarded = false;
    if (block && callerAlive)
        block(image);
}

void SnipManager::restoreHiddenWindows()
{
    const auto hidden = m_hiddenWindows;
    m_hiddenWindows.clear();
    m_hiddenNumbers.clear();
    // A window destroyed during the capture has become a null pointer and is skipped.
    for (const auto &w : hidden)
        if (w)
            w->show();
}

void SnipManager::screenChanged()
{
    endCapture(QImage());
}

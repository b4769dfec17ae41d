/*
 * Joins the share window to its panel and reports to screenWindowDelegate when the frame changes,
 * when capture should start and when the share should stop. The window is made on first use, and
 * relateContentVC has to be set before setUpContent, which otherwise does nothing. The captureRect
 * and screenOf functions turn a window frame into the rectangle to capture, relative to its screen
 * and in device pixels.
 */
#include "media/ScreenShareWindowController.h"

#include "core/DelayedCall.h"
#include "media/FullScreenShareWindow.h"
#include "media/model/LiveRoomVLayoutManager.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

namespace {

int g_reportDelayMs = 500;

} // namespace

void ScreenShareWindowController::setReportDelayForTesting(int ms)
{
    g_reportDelayMs = ms;
}

int ScreenShareWindowController::reportDelayMs()
{
    return g_reportDelayMs;
}

ScreenShareWindowController::ScreenShareWindowController(QObject *parent)
    : QObject(parent)
{
}

ScreenShareWindowController::~ScreenShareWindowController()
{
    // The panel holds a bare pointer to this controller and may still have a delayed eraseShadow
    // pending; clearing the pointer first keeps that call from reaching a destroyed object.
    if (relateContentVC)
        relateContentVC->delegate = nullptr;
    close();
}

FullScreenShareWindow *ScreenShareWindowController::window()
{
    if (!m_window)
        loadWindow();
    return m_window;
}

void ScreenShareWindowController::loadWindow()
{
    // One share area on screen: an older one goes first.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *older = qobject_cast<FullScreenShareWindow *>(w))
            older->close();
    // The panel is made the size of the documents area and the window takes
    // its content's size: 50 in and 120 down on the screen, kept on it.
    const QSize documents = LiveRoomVLayoutManager::shared().documentsMaximumArea.size().toSize();
    QRect frame;
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // On an available area of 1920 x 1080 at the origin this is 1820 x 840 at (50, 120). The
        // whole of it is used only when the documents area is empty; otherwise just its corner
        // counts.
        const QRect inset = area.adjusted(50, 120, -50, -120);
        frame = documents.isEmpty()
            ? inset
            : FullScreenShareWindow::fitInto(QRect(inset.topLeft(), documents), area);
    } else {
        frame = QRect(QPoint(0, 0), documents);
    }
    m_window = new FullScreenShareWindow(frame);
    m_window->onFrameChanged = [this] { frameChanged(); };
}

void ScreenShareWindowController::setUpContent()
{
    if (!relateContentVC)
        return;
    relateContentVC->delegate = this;
    FullScreenShareWindow *w = window();
    w->setContentView(relateContentVC);
    // The closures hold guarded pointers because the window and the panel can go at different
    // times. mapTo also needs the window to be an ancestor of the panel, so a panel since moved
    // elsewhere yields an empty region.
    QPointer<ScreenShareVC> panel = relateContentVC;
    QPointer<FullScreenShareWindow> guard = w;
    w->contentShape = [panel, guard] {
        if (!panel || !guard || !guard->isAncestorOf(panel))
            return QRegion();
        return panel->keptRegion().translated(panel->mapTo(guard.data(), QPoint(0, 0)));
    };
    panel->onShapeChanged = [guard] {
        if (guard)
            guard->updateShape();
    };
    w->updateShape();
}

void ScreenShareWindowController::showWindow()
{
    window()->show();
    m_window->raise();
    m_window->activateWindow();
}

void ScreenShareWindowController::close()
{
    // Drops a report still waiting. The frame callback is then cleared before the window closes,
    // so that closing cannot queue a new one.
    DelayedCall::cancelAll(this);
    if (m_window) {
        m_window->onFrameChanged = nullptr;
        m_window->close();
    }
    // With the pointer empty, the next window() call builds a new window.
    m_window = nullptr;
}

void ScreenShareWindowController::frameChanged()
{
    DelayedCall::restart(
        this, QStringLiteral("sendResizeMsg"), g_reportDelayMs, [this] { sendResizeMsg(); });
}

void ScreenShareWindowController::sendResizeMsg()
{
    // The geometry is read when the report goes out, not when the change was noticed, so a delayed
    // report carries the latest frame.
    const QRect frame = m_window ? m_window->geometry() : QRect(200, 100, 600, 400);
    if (screenWindowDelegate)
        screenWindowDelegate->updateScreenShareArea(frame);
}

void ScreenShareWindowController::eraseShadow()
{
    // 20 narrower and lower at its top: the lower left corner stays where
    // she put it.
    if (m_window)
        m_window->trim(QMargins(0, 20, 20, 0));
    // Comes after the trim, so capture is requested with the window already at its reduced size.
    if (screenWindowDelegate)
        screenWindowDelegate->startScreenShareCapture();
}

void ScreenShareWindowController::closeShare()
{
    // Only passes the wish on; the window stays until close() is called.
    if (screenWindowDelegate)
        screenWindowDelegate->stopScreenShare();
}

QRectF ScreenShareWindowController::captureRect(
    const QRect &frame, const QRect &screenGeometry, qreal pixelRatio)
{
    // The screen's origin is subtracted before scaling. A frame 500 x 340 with its left at 300, on
    // a screen starting at 100, gives left 200 and size 500 x 300; at a ratio of 2 that is left
    // 400 and 1000 x 600.
    const QRectF points(frame.left() - screenGeometry.left(),
        frame.top() + FullScreenShareWindow::kTitleHeight - screenGeometry.top(), frame.width(),
        frame.height() - 40);
    return QRectF(points.topLeft() * pixelRatio, points.size() * pixelRatio);
}

QScreen *ScreenShareWindowController::screenOf(const QRect &frame)
{
    QScreen *best = QGuiApplication::primaryScreen();
    qint64 bestArea = 0;
    for (QScreen *screen : QGuiApplication::screens()) {
        const QRect common = screen->geometry().intersected(frame);
        // A screen the frame does not touch gives 0 and is passed over, so a frame off every
        // screen falls back to the primary one. On a tie the earlier screen stays.
        const qint64 area = qint64(common.width()) * common.height();
        if (area > bestArea) {
            bestArea = area;
            best = screen;
        }
    }
    return best;
}

QRectF ScreenShareWindowController::captureRect(const QRect &frame, const QScreen *screen)
{
    // Without a screen the frame is measured from (0, 0) at a ratio of 1.
    if (!screen)
        return captureRect(frame, QRect(0, 0, 0, 0), 1.0);
    return captureRect(frame, screen->geometry(), screen->devicePixelRatio());
}

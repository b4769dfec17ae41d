/*
 * Chooses the screen the classroom measures itself by. Both forNewWindow() and of() rely on
 * holding() to turn a frame into a screen, and fall back step by step to the primary one. The
 * board's screen is only remembered here, for whoever sets and reads it.
 */
#include "app/shell/ClassroomScreen.h"

#include "core/Preferences.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace ClassroomScreen {

namespace {

// QPointer turns null when the screen object is destroyed, for instance on unplugging, so no
// dangling pointer is handed out.
QPointer<QScreen> &measured()
{
    static QPointer<QScreen> screen;
    return screen;
}

} // namespace

QScreen *holding(const QRect &frame)
{
    // A frame that was never saved reads as an invalid rectangle, and the null result sends
    // forNewWindow() on to its next choice.
    if (!frame.isValid())
        return nullptr;
    if (QScreen *middle = QGuiApplication::screenAt(frame.center()))
        return middle;
    QScreen *best = nullptr;
    qint64 bestArea = 0;
    for (QScreen *screen : QGuiApplication::screens()) {
        const QRect common = screen->geometry().intersected(frame);
        const qint64 area = qint64(common.width()) * common.height();
        // Reached when the middle lies off all screens. The comparison is strict, so of two equal
        // overlaps the screen listed first wins.
        if (!common.isEmpty() && area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    return best;
}

QScreen *forNewWindow(const QWidget *from)
{
    const QRect kept = Preferences::shared().value(kFrameKey).toRect();
    if (QScreen *screen = holding(kept))
        return screen;
    const QWidget *page = from ? from->window() : nullptr;
    const QWidget *active = QApplication::activeWindow();
    // The caller's own window is tried before the active one; a null or hidden window is skipped.
    for (const QWidget *working : {page, active}) {
        if (working && working->isVisible())
            return of(working);
    }
    return QGuiApplication::primaryScreen();
}

QScreen *boardScreen()
{
    return measured();
}

void setBoardScreen(QScreen *screen)
{
    measured() = screen;
}

QScreen *of(const QWidget *widget)
{
    if (!widget)
        return QGuiApplication::primaryScreen();
    const QWidget *window = widget->window();
    // By the frame the window has now: the platform's record of the window's
    // screen can lag behind a move.
    if (QScreen *screen = holding(window->geometry()))
        return screen;
    if (QWindow *handle = window->windowHandle(); handle && handle->screen())
        return handle->screen();
    return QGuiApplication::primaryScreen();
}

} // namespace ClassroomScreen

#include "media/FullScreenShareWindow.h"

#include "app/shell/WindowMoveDrag.h"
#include "core/Preferences.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QRegion>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <utility>

FullScreenShareWindow::FullScreenShareWindow(const QRect &contentRect)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    // Dragged by its border it resizes, by its background it moves.
    WindowMoveDrag::install(this, [this](QPoint pressPos) {
        if (!windowHandle())
            return;
        if (const Qt::Edges edges = edgesAt(pressPos))
            windowHandle()->startSystemResize(edges);
        else
            windowHandle()->startSystemMove();
    });
    setupWindow();
    // The frame the teacher left the last share window with wins, as long as
    // a screen still shows it; it comes back whole on that screen.
    const QRect saved = Preferences::shared().value(kFrameKey).toRect();
    QScreen *holder = nullptr;
    qint64 shown = 0;
    for (QScreen *screen : QGuiApplication::screens()) {
        const QRect common = screen->geometry().intersected(saved);
        if (qint64(common.width()) * common.height() > shown) {
            shown = qint64(common.width()) * common.height();
            holder = screen;
        }
    }
    setGeometry(
        saved.isValid() && holder ? fitInto(saved, holder->availableGeometry()) : contentRect);
    updateShape();
}

QRect FullScreenShareWindow::fitInto(const QRect &frame, const QRect &area)
{
    QRect fitted(frame.topLeft(), frame.size().boundedTo(area.size()));
    fitted.moveLeft(std::clamp(fitted.left(), area.left(), area.right() + 1 - fitted.width()));
    fitted.moveTop(std::clamp(fitted.top(), area.top(), area.bottom() + 1 - fitted.height()));
    return fitted;
}

void FullScreenShareWindow::trim(const QMargins &by)
{
    m_trimmed += by;
    setGeometry(geometry().marginsRemoved(by));
}

void FullScreenShareWindow::closeEvent(QCloseEvent *event)
{
    // Once: a window closed again on its way out (a newer share closes the
    // older ones) would put back a frame older than the last share's.
    if (!std::exchange(m_frameKept, true))
        Preferences::shared().setValue(geometry().marginsAdded(m_trimmed), kFrameKey);
    QWidget::closeEvent(event);
}

QSize FullScreenShareWindow::maximumFrameSize()
{
    if (QScreen *screen = QGuiApplication::primaryScreen())
        return screen->geometry().size();
    return QSize(1200, 680);
}

void FullScreenShareWindow::setupWindow()
{
    setWindowTitle(QStringLiteral("ShareWindow"));
    // The identifier the classroom window uses too.
    setObjectName(QStringLiteral("LiveRoom"));
    setMinimumSize(kMinimumSize);
    setMaximumSize(maximumFrameSize());
}

void FullScreenShareWindow::setContentView(QWidget *content)
{
    m_content.set(content);
}

void FullScreenShareWindow::updateShape()
{
    // A shape rather than a translucent inside: without a compositor a
    // translucent window is black.
    const QRect inner = rect().adjusted(kBorder, kTitleHeight, -kBorder, -kBorder);
    QRegion shape = QRegion(rect()).subtracted(QRegion(inner));
    if (contentShape)
        shape += contentShape();
    setMask(shape);
}

void FullScreenShareWindow::moveEvent(QMoveEvent *)
{
    if (onFrameChanged)
        onFrameChanged();
}

void FullScreenShareWindow::resizeEvent(QResizeEvent *)
{
    m_content.fit();
    updateShape();
    if (onFrameChanged)
        onFrameChanged();
}

Qt::Edges FullScreenShareWindow::edgesAt(const QPoint &pos) const
{
    Qt::Edges edges;
    if (pos.x() < kBorder)
        edges |= Qt::LeftEdge;
    if (pos.x() >= width() - kBorder)
        edges |= Qt::RightEdge;
    if (pos.y() < kBorder)
        edges |= Qt::TopEdge;
    if (pos.y() >= height() - kBorder)
        edges |= Qt::BottomEdge;
    return edges;
}

void FullScreenShareWindow::mouseMoveEvent(QMouseEvent *event)
{
    const Qt::Edges edges = edgesAt(event->position().toPoint());
    if ((edges & Qt::LeftEdge && edges & Qt::TopEdge)
        || (edges & Qt::RightEdge && edges & Qt::BottomEdge))
        setCursor(Qt::SizeFDiagCursor);
    else if ((edges & Qt::RightEdge && edges & Qt::TopEdge)
        || (edges & Qt::LeftEdge && edges & Qt::BottomEdge))
        setCursor(Qt::SizeBDiagCursor);
    else if (edges & (Qt::LeftEdge | Qt::RightEdge))
        setCursor(Qt::SizeHorCursor);
    else if (edges & (Qt::TopEdge | Qt::BottomEdge))
        setCursor(Qt::SizeVerCursor);
    else
        unsetCursor();
}

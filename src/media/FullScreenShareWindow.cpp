#include "media/FullScreenShareWindow.h"

#include "core/Preferences.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QRegion>
#include <QScreen>
#include <QWindow>

FullScreenShareWindow::FullScreenShareWindow(const QRect &contentRect)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    setupWindow();
    // The frame the teacher left the last share window with wins, as long as
    // a screen still shows it.
    const QRect saved = Preferences::shared().value(kFrameKey).toRect();
    bool onScreen = false;
    for (QScreen *screen : QGuiApplication::screens())
        onScreen = onScreen || screen->geometry().intersects(saved);
    setGeometry(saved.isValid() && onScreen ? saved : contentRect);
}

void FullScreenShareWindow::closeEvent(QCloseEvent *event)
{
    Preferences::shared().setValue(geometry(), kFrameKey);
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

void FullScreenShareWindow::setPassThrough(bool on)
{
    m_passThrough = on;
    applyMask();
}

void FullScreenShareWindow::applyMask()
{
    if (!m_passThrough) {
        clearMask();
        return;
    }
    const QRect inner = rect().adjusted(kBorder, kTitleHeight, -kBorder, -kBorder);
    setMask(QRegion(rect()).subtracted(QRegion(inner)));
}

void FullScreenShareWindow::moveEvent(QMoveEvent *)
{
    if (onFrameChanged)
        onFrameChanged();
}

void FullScreenShareWindow::resizeEvent(QResizeEvent *)
{
    m_content.fit();
    applyMask();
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

void FullScreenShareWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !windowHandle())
        return;
    const Qt::Edges edges = edgesAt(event->position().toPoint());
    if (edges)
        windowHandle()->startSystemResize(edges);
    else
        windowHandle()->startSystemMove(); // dragged by its background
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

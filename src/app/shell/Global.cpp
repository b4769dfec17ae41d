#include "app/shell/Global.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
constexpr int kPenCursorPoints = 21;
constexpr int kPenCursorHotX = 0;
constexpr int kPenCursorHotY = 17;
} // namespace

Global &Global::shared()
{
    static Global instance;
    return instance;
}

Global::Global()
{
    iconWidth = iconWidthForScreen(QGuiApplication::primaryScreen());
    const QPixmap pen = image();
    if (!pen.isNull()) {
        // The cursor is built at one device pixel per point: X11 cursors take
        // the hot spot in the picture's pixels.
        const QPixmap cursor = pen.scaled(
            kPenCursorPoints, kPenCursorPoints, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        drawCursor = QCursor(cursor, kPenCursorHotX, kPenCursorHotY);
    }
}

QPixmap Global::image()
{
    if (!m_image) {
        QPixmap pen(QStringLiteral(":/images/penCursor.png"));
        if (!pen.isNull()) {
            // Keep every pixel of the drawing; only its size in points changes.
            pen.setDevicePixelRatio(qreal(pen.width()) / kPenCursorPoints);
        }
        m_image = pen;
    }
    return *m_image;
}

double Global::iconWidthForScreen(const QScreen *screen)
{
    if (!screen)
        return 181;
    return screen->geometry().width() * 181.0 / 1280.0;
}

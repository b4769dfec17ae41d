// Draws the screenshot tool bar's two buttons into resources/images/: a grey
// cross (cancel) and an orange tick (confirm), 26 points square at twice
// that size for sharp edges on dense screens.
//
// Build and run by hand when a button changes:
//   c++ -std=c++20 -fPIC -I.. DrawSnipButtons.cpp $(pkg-config --cflags --libs Qt6Gui) -o
//   /tmp/draw-snip QT_QPA_PLATFORM=offscreen /tmp/draw-snip ../../resources/images

#include "art/ArtCanvas.h"

#include <QGuiApplication>
#include <QPainterPath>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    const auto pen
        = [](const QColor &c) { return QPen(c, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); };
    bool ok = saveDrawing(
        folder, QStringLiteral("ScreenCapture_toolbar_cross_normal"), 26, [&](QPainter &p) {
            p.setPen(pen(QColor(90, 94, 102)));
            p.drawLine(QPointF(9, 9), QPointF(21, 21));
            p.drawLine(QPointF(21, 9), QPointF(9, 21));
        });
    ok = saveDrawing(folder, QStringLiteral("ScreenCapture_toolbar_tick_normal"), 26,
             [&](QPainter &p) {
                 p.setPen(pen(QColor(248, 84, 21)));
                 QPainterPath tick;
                 tick.moveTo(7.5, 15.5);
                 tick.lineTo(12.5, 20.5);
                 tick.lineTo(22.5, 9.5);
                 p.drawPath(tick);
             })
        && ok;
    return ok ? 0 : 1;
}

// Draws the screen-sharing helper's tray picture into resources/images/
// (agora_pingmufenxiang: a screen with an arrow going out of it).
//
// Build and run by hand when the picture changes:
//   cmake --build build --target art_draw_helperart
//   QT_QPA_PLATFORM=offscreen build/tools/art/art_draw_helperart resources/images

#include "art/ArtCanvas.h"

#include <QGuiApplication>
#include <QPainterPath>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    const bool ok
        = saveDrawing(folder, QStringLiteral("agora_pingmufenxiang"), 22, [](QPainter &p) {
              p.setPen(QPen(QColor(248, 84, 21), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
              p.drawRoundedRect(QRectF(4, 6, 22, 15), 2, 2);
              p.drawLine(QPointF(11, 25), QPointF(19, 25));
              p.drawLine(QPointF(15, 21), QPointF(15, 25));
              QPainterPath arrow;
              arrow.moveTo(11, 15.5);
              arrow.lineTo(15, 11.5);
              arrow.lineTo(19, 15.5);
              arrow.moveTo(15, 11.5);
              arrow.lineTo(15, 18);
              p.drawPath(arrow);
          });
    return ok ? 0 : 1;
}

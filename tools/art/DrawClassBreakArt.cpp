// Draws the class break's pictures into resources/images/: the break
// button's cup (normal and hover), the reminder card's picture and the
// countdown card's banner. Drawn at twice their point size.
//
// Build and run by hand when a picture changes:
//   cmake --build build --target art_draw_classbreakart
//   QT_QPA_PLATFORM=offscreen build/tools/art/art_draw_classbreakart resources/images

#include "art/ArtCanvas.h"

#include <QGuiApplication>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

const QColor kOrange(248, 84, 21);
const QColor kGold(214, 195, 152);
const QColor kPale(218, 221, 224);

// A cup with a handle and two wisps of steam in a box of `size` points.
void cup(QPainter &p, const QRectF &box, const QColor &line, const QColor &fill, double width)
{
    const double s = box.width() / 30.0;
    p.save();
    p.translate(box.topLeft());
    p.scale(s, s);
    QPen pen(line, width / s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(fill);
    QPainterPath body;
    body.moveTo(5, 12);
    body.lineTo(21, 12);
    body.lineTo(20, 22);
    body.quadTo(19.5, 26, 15.5, 26);
    body.lineTo(10.5, 26);
    body.quadTo(6.5, 26, 6, 22);
    body.closeSubpath();
    p.drawPath(body);
    p.setBrush(Qt::NoBrush);
    QPainterPath handle;
    handle.moveTo(20.6, 15);
    handle.cubicTo(26, 14, 26, 21, 19.8, 21);
    p.drawPath(handle);
    for (double x : {10.0, 15.0}) {
        QPainterPath steam;
        steam.moveTo(x, 9);
        steam.cubicTo(x - 2, 7, x + 2, 5, x, 3);
        p.drawPath(steam);
    }
    p.restore();
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    bool ok = true;
    ok &= saveRect(folder, QStringLiteral("ic_xiuxi_normal"), {14, 14}, [](QPainter &p) {
        cup(p, QRectF(0, 0, 14, 14), QColor(0x63, 0x63, 0x66), Qt::transparent, 1.2);
    });
    ok &= saveRect(folder, QStringLiteral("ic_xiuxi_hover"), {14, 14},
        [](QPainter &p) { cup(p, QRectF(0, 0, 14, 14), kOrange, Qt::transparent, 1.2); });
    ok &= saveRect(folder, QStringLiteral("bg_xiuxiyixia"), {100, 100}, [](QPainter &p) {
        QRadialGradient glow(50, 55, 48);
        glow.setColorAt(0, QColor(248, 84, 21, 90));
        glow.setColorAt(1, QColor(248, 84, 21, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(QPointF(50, 55), 48, 48);
        cup(p, QRectF(15, 15, 70, 70), kPale, QColor(49, 51, 56), 3);
    });
    ok &= saveRect(folder, QStringLiteral("bg_kejianxiuxi"), {138, 91}, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(39, 41, 45));
        p.drawRoundedRect(QRectF(4, 20, 130, 64), 12, 12);
        cup(p, QRectF(39, 6, 60, 60), kGold, QColor(49, 51, 56), 2.5);
        p.setBrush(kOrange);
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QPointF(57 + i * 12, 76), 3, 3);
    });
    return ok ? 0 : 1;
}

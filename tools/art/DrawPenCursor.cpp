// Draws resources/images/penCursor.png, the pen cursor shown over the
// classroom's canvases: a pencil at 45 degrees whose tip sits at the picture's
// left edge, 17 points down from its top (the cursor's hot spot), on a 21 x 21
// point picture drawn at twice that size for sharp edges on dense screens.
//
// Build and run by hand when the picture changes:
//   cmake --build build --target art_draw_pencursor
//   QT_QPA_PLATFORM=offscreen build/tools/art/art_draw_pencursor resources/images/penCursor.png

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString out
        = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("penCursor.png");
    constexpr int scale = 2;
    QImage image(21 * scale, 21 * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(scale);

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Work along the pencil's own axis: x runs from the tip towards the cap.
    p.translate(0.6, 17.0);
    p.rotate(-45.0);
    const QColor outline(0x1D, 0x21, 0x29);
    const QColor body(248, 84, 21); // the program's accent orange
    const QColor wood(0xF3, 0xD9, 0xB1);
    const qreal half = 2.6;
    p.setPen(QPen(outline, 0.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));

    // Sharpened wood cone with the lead at the tip.
    QPainterPath cone;
    cone.moveTo(0, 0);
    cone.lineTo(6, -half);
    cone.lineTo(6, half);
    cone.closeSubpath();
    p.setBrush(wood);
    p.drawPath(cone);
    QPainterPath lead;
    lead.moveTo(0, 0);
    lead.lineTo(2.2, -half * 2.2 / 6);
    lead.lineTo(2.2, half * 2.2 / 6);
    lead.closeSubpath();
    p.setBrush(outline);
    p.drawPath(lead);

    // Body, metal band and eraser.
    p.setBrush(body);
    p.drawRect(QRectF(6, -half, 10.5, 2 * half));
    p.setBrush(QColor(0xC0, 0xC2, 0xCC));
    p.drawRect(QRectF(16.5, -half, 2, 2 * half));
    p.setBrush(QColor(0xF2, 0x8B, 0xA8));
    p.drawRoundedRect(QRectF(18.5, -half, 2.6, 2 * half), 1.0, 1.0);
    p.end();

    return image.save(out, "PNG") ? 0 : 1;
}

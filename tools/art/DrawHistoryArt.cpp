// Draws the class history's pictures into resources/images/: the rating
// stars (coloured and grey) and the picture of an empty history.
//
// Build and run by hand when a picture changes:
//   cmake --build build --target art_draw_historyart
//   QT_QPA_PLATFORM=offscreen build/tools/art/art_draw_historyart resources/images

#include "art/ArtCanvas.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QtMath>

namespace {
const QColor kOrange(248, 84, 21);
const QColor kStarGold(0xFF, 0xBC, 0x31);
const QColor kGrey(0xDC, 0xDD, 0xE2);
const QColor kLight(0xE8, 0xE9, 0xEE);
const QColor kText(0xAD, 0xAD, 0xB3);

QPolygonF starShape(QPointF centre, double outer, double inner)
{
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? inner : outer;
        const double a = qDegreesToRadians(-90.0 + i * 36.0);
        star << QPointF(centre.x() + r * qCos(a), centre.y() + r * qSin(a));
    }
    return star;
}

void star(QPainter &p, const QColor &colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(starShape(QPointF(15, 16), 14.5, 6.2));
}

// A clock over an empty card: no lessons yet.
void noHistory(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kLight);
    p.drawRoundedRect(QRectF(60, 110, 180, 130), 12, 12);
    p.setBrush(Qt::white);
    for (int row = 0; row < 3; ++row)
        p.drawRoundedRect(QRectF(85, 140 + row * 28, 130 - row * 30, 12), 6, 6);
    p.setBrush(Qt::white);
    p.setPen(QPen(kOrange, 8));
    p.drawEllipse(QPointF(210, 110), 42, 42);
    p.setPen(QPen(kOrange, 8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(210, 110), QPointF(210, 86));
    p.drawLine(QPointF(210, 110), QPointF(228, 120));
    p.setPen(kText);
    QFont font = p.font();
    font.setPixelSize(18);
    p.setFont(font);
    p.drawText(QRectF(0, 255, 300, 30), Qt::AlignCenter, QStringLiteral("暂无课堂记录"));
}
} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);
    bool ok = saveDrawing(
        folder, QStringLiteral("colorStar"), 10, [](QPainter &p) { star(p, kStarGold); });
    ok &= saveDrawing(
        folder, QStringLiteral("shadowStar"), 10, [](QPainter &p) { star(p, kGrey); });
    ok &= saveRect(folder, QStringLiteral("noHistory"), QSizeF(300, 300), noHistory);
    return ok ? 0 : 1;
}

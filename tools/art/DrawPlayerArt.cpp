// Draws the media players' pictures into resources/images/: the play and
// pause buttons, and the record player's disc and tone arm.
//
// Build and run by hand when a picture changes:
//   cmake --build build --target art_draw_playerart
//   QT_QPA_PLATFORM=offscreen build/tools/art/art_draw_playerart resources/images

#include "art/ArtCanvas.h"

#include <QGuiApplication>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

void playButton(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 230));
    QPainterPath tri;
    tri.moveTo(10, 7);
    tri.lineTo(23, 15);
    tri.lineTo(10, 23);
    tri.closeSubpath();
    p.drawPath(tri);
}

void pauseButton(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 230));
    p.drawRoundedRect(QRectF(9, 7, 4.5, 16), 1, 1);
    p.drawRoundedRect(QRectF(16.5, 7, 4.5, 16), 1, 1);
}

void disc(QPainter &p)
{
    const QPointF c(148, 148);
    QRadialGradient shine(c, 148);
    shine.setColorAt(0, QColor(40, 40, 44));
    shine.setColorAt(0.7, QColor(24, 24, 28));
    shine.setColorAt(1, QColor(10, 10, 12));
    p.setPen(Qt::NoPen);
    p.setBrush(shine);
    p.drawEllipse(c, 147, 147);
    // Grooves.
    p.setBrush(Qt::NoBrush);
    for (int r = 106; r < 144; r += 4) {
        p.setPen(QPen(QColor(60, 60, 66, 150), 0.8));
        p.drawEllipse(c, r, r);
    }
    p.setPen(QPen(QColor(90, 90, 96), 2));
    p.drawEllipse(c, 146, 146);
}

void needle(QPainter &p)
{
    // The pivot at the upper left, the arm running down to the head at the
    // lower right.
    const QColor metal(220, 222, 226);
    p.setPen(QPen(QColor(150, 152, 158), 1.5));
    p.setBrush(metal);
    p.drawEllipse(QPointF(24, 22), 16, 16);
    p.setBrush(QColor(170, 172, 178));
    p.drawEllipse(QPointF(24, 22), 6, 6);
    p.setPen(QPen(metal, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath arm;
    arm.moveTo(30, 28);
    arm.lineTo(110, 84);
    arm.lineTo(138, 96);
    p.setBrush(Qt::NoBrush);
    p.drawPath(arm);
    p.save();
    p.translate(146, 100);
    p.rotate(24);
    p.setPen(QPen(QColor(120, 122, 128), 1));
    p.setBrush(QColor(200, 202, 208));
    p.drawRoundedRect(QRectF(-14, -10, 28, 20), 3, 3);
    p.restore();
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    bool ok = saveDrawing(folder, QStringLiteral("videoPlay"), 30, playButton);
    ok &= saveDrawing(folder, QStringLiteral("videoPause"), 30, pauseButton);
    ok &= saveRect(folder, QStringLiteral("cm2_play_disc"), QSizeF(296, 296), disc);
    ok &= saveRect(folder, QStringLiteral("cm2_play_needle_play_2"), QSizeF(175, 124), needle);
    return ok ? 0 : 1;
}

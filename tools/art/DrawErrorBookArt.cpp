// Draws the error book's pictures into resources/images/: the picture of an
// empty error book.
//
// Build and run by hand when a picture changes:
//   cmake --build build --target art_draw_errorbookart
//   QT_QPA_PLATFORM=offscreen build/tools/art/art_draw_errorbookart resources/images

#include "art/ArtCanvas.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>

namespace {
const QColor kOrange(248, 84, 21);
const QColor kLight(0xE8, 0xE9, 0xEE);
const QColor kText(0xAD, 0xAD, 0xB3);

// An exercise sheet with a tick: no wrong questions.
void noErrorSubject(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kLight);
    p.drawRoundedRect(QRectF(75, 70, 150, 175), 12, 12);
    p.setBrush(Qt::white);
    for (int row = 0; row < 4; ++row)
        p.drawRoundedRect(QRectF(97, 98 + row * 30, 106 - (row % 2) * 30, 12), 6, 6);
    p.setBrush(Qt::white);
    p.setPen(QPen(kOrange, 8));
    p.drawEllipse(QPointF(215, 215), 36, 36);
    p.setPen(QPen(kOrange, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(198, 215), QPointF(211, 228), QPointF(233, 202)}));
    p.setPen(kText);
    QFont font = p.font();
    font.setPixelSize(18);
    p.setFont(font);
    p.drawText(QRectF(0, 262, 300, 30), Qt::AlignCenter, QStringLiteral("暂无错题记录"));
}
} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);
    return saveRect(folder, QStringLiteral("noError_subject"), QSizeF(300, 300), noErrorSubject)
        ? 0
        : 1;
}

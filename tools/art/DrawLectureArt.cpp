// Draws the lecture window's own pictures into resources/images/: the
// automatic-marking button of the answer bar and the attachments button.
//
// Build and run by hand when a picture changes:
//   cmake --build build --target art_draw_lectureart
//   QT_QPA_PLATFORM=offscreen build/tools/art/art_draw_lectureart resources/images

#include "art/ArtCanvas.h"

#include <QGuiApplication>
#include <QPainterPath>

namespace {

const QColor kIdle(120, 126, 135);
const QColor kAccent(248, 84, 21);

QPen pen(const QColor &c, double width)
{
    return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A sheet with a tick: marked by the machine.
void correcting(QPainter &p, bool selected)
{
    const QColor c = selected ? kAccent : kIdle;
    p.setPen(pen(c, 2.2));
    p.setBrush(selected ? QColor(255, 240, 232) : QColor(Qt::white));
    p.drawRoundedRect(QRectF(4, 3, 22, 24), 3, 3);
    p.setPen(pen(c, 2.6));
    QPainterPath tick;
    tick.moveTo(9, 15.5);
    tick.lineTo(13.5, 20);
    tick.lineTo(21.5, 10);
    p.drawPath(tick);
}

// A paper clip.
void clip(QPainter &p, bool selected)
{
    p.setPen(pen(selected ? kAccent : kIdle, 2.4));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(19, 9);
    path.lineTo(19, 21);
    path.arcTo(QRectF(11, 17, 8, 8), 0, -180);
    path.lineTo(11, 7);
    path.arcTo(QRectF(11, 2.5, 12, 9), 180, -180);
    path.lineTo(23, 22);
    path.arcTo(QRectF(7, 14, 16, 13), 0, -180);
    path.lineTo(7, 11);
    p.drawPath(path);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    bool ok = true;
    ok &= saveDrawing(
        folder, QStringLiteral("correctingSubject"), 20, [](QPainter &p) { correcting(p, false); });
    ok &= saveDrawing(folder, QStringLiteral("correctingSubject_selected"), 20,
        [](QPainter &p) { correcting(p, true); });
    ok &= saveDrawing(
        folder, QStringLiteral("subjectAttach"), 20, [](QPainter &p) { clip(p, false); });
    ok &= saveDrawing(
        folder, QStringLiteral("subjectAttach_selected"), 20, [](QPainter &p) { clip(p, true); });
    return ok ? 0 : 1;
}

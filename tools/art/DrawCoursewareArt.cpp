// Draws the page windows' title-bar buttons (maximise, restore) and
// the diagnostic-lesson tree's expand and collapse marks into
// resources/images/.
//
// Build and run by hand when a picture changes:
//   cmake --build build --target art_draw_coursewareart
//   QT_QPA_PLATFORM=offscreen build/tools/art/art_draw_coursewareart resources/images

#include "art/ArtCanvas.h"

#include <QGuiApplication>
#include <QPainterPath>

namespace {

const QColor kBarIcon(230, 232, 235);
const QColor kAccent(248, 84, 21);

QPen pen(const QColor &c, double width)
{
    return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Four corner marks: at the edges (maximise) or around the centre with
// their arms reaching out (restore).
void corners(QPainter &p, bool outward)
{
    p.setPen(pen(kBarIcon, 3.0));
    const double v = outward ? 5 : 12.5; // the corner's vertex, top-left quadrant
    const double arm = outward ? 7 : -7;
    for (const QPointF s : {QPointF(1, 1), QPointF(-1, 1), QPointF(1, -1), QPointF(-1, -1)}) {
        const auto at = [&s](double x, double y) {
            return QPointF(15 + s.x() * (x - 15), 15 + s.y() * (y - 15));
        };
        QPainterPath corner;
        corner.moveTo(at(v, v + arm));
        corner.lineTo(at(v, v));
        corner.lineTo(at(v + arm, v));
        p.drawPath(corner);
    }
}

// A rounded square with a plus (expand) or a minus (collapse).
void treeMark(QPainter &p, bool plus)
{
    p.setPen(pen(kAccent, 2.2));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(4, 4, 22, 22), 4, 4);
    p.drawLine(QPointF(10, 15), QPointF(20, 15));
    if (plus)
        p.drawLine(QPointF(15, 10), QPointF(15, 20));
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    bool ok = true;
    ok &= saveDrawing(
        folder, QStringLiteral("scale_up_btn"), 11, [](QPainter &p) { corners(p, true); });
    ok &= saveDrawing(
        folder, QStringLiteral("scale_down_btn"), 11, [](QPainter &p) { corners(p, false); });
    ok &= saveDrawing(
        folder, QStringLiteral("maxPage"), 14, [](QPainter &p) { treeMark(p, true); });
    ok &= saveDrawing(
        folder, QStringLiteral("minPage"), 14, [](QPainter &p) { treeMark(p, false); });
    return ok ? 0 : 1;
}

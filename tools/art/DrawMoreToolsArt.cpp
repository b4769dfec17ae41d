// Draws the more-tools pop-up's pictures into resources/images/ (the
// countdown timer, screen sharing and the trophy, each plain and selected)
// and the tool bar's collapse tab (hide and show).
//
// Build and run by hand when a picture changes:
//   cmake --build build --target art_draw_moretoolsart
//   QT_QPA_PLATFORM=offscreen build/tools/art/art_draw_moretoolsart resources/images

#include "art/ArtCanvas.h"

#include <QGuiApplication>
#include <QPainterPath>

namespace {

const QColor kPlain(218, 221, 224);
const QColor kSelected(248, 84, 21);

QPen pen(const QColor &c)
{
    return QPen(c, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void stopwatch(QPainter &p, const QColor &c)
{
    p.setPen(pen(c));
    p.drawEllipse(QPointF(15, 16.5), 8, 8);
    p.drawLine(QPointF(13, 6), QPointF(17, 6));
    p.drawLine(QPointF(15, 6), QPointF(15, 8.5));
    p.drawLine(QPointF(15, 16.5), QPointF(15, 12));
    p.drawLine(QPointF(15, 16.5), QPointF(18.5, 16.5));
}

void screen(QPainter &p, const QColor &c)
{
    p.setPen(pen(c));
    p.drawRoundedRect(QRectF(6, 8, 18, 12), 1.5, 1.5);
    p.drawLine(QPointF(12, 23.5), QPointF(18, 23.5));
    p.drawLine(QPointF(15, 20), QPointF(15, 23.5));
    QPainterPath arrow;
    arrow.moveTo(12, 15.5);
    arrow.lineTo(15, 12.5);
    arrow.lineTo(18, 15.5);
    p.drawPath(arrow);
}

void cup(QPainter &p, const QColor &c)
{
    p.setPen(pen(c));
    QPainterPath body;
    body.moveTo(10, 7);
    body.lineTo(20, 7);
    body.cubicTo(20, 15, 17, 17, 15, 17);
    body.cubicTo(13, 17, 10, 15, 10, 7);
    p.drawPath(body);
    p.drawArc(QRectF(6, 8, 5, 5), 90 * 16, 180 * 16);
    p.drawArc(QRectF(19, 8, 5, 5), 270 * 16, 180 * 16);
    p.drawLine(QPointF(15, 17), QPointF(15, 21));
    p.drawLine(QPointF(11, 23), QPointF(19, 23));
}

// The 12 x 68 tab: rounded on the board's side, a chevron pointing the way
// the bar will go.
void tab(QPainter &p, bool pointsRight)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1E, 0x23, 0x2B));
    p.drawRoundedRect(QRectF(0, 0, 16, 68), 4, 4);
    p.setPen(pen(kPlain));
    QPainterPath chevron;
    const double tip = pointsRight ? 8 : 4;
    const double back = pointsRight ? 4 : 8;
    chevron.moveTo(back, 29);
    chevron.lineTo(tip, 34);
    chevron.lineTo(back, 39);
    p.drawPath(chevron);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    bool ok = true;
    const struct
    {
        const char *name;
        void (*draw)(QPainter &, const QColor &);
    } pictures[] = {{"timerBtn", stopwatch}, {"screenShare", screen}, {"newCupLogo", cup}};
    for (const auto &picture : pictures) {
        const QString name = QString::fromLatin1(picture.name);
        const auto draw = picture.draw;
        ok &= saveRect(folder, name, {30, 30}, [draw](QPainter &p) { draw(p, kPlain); });
        ok &= saveRect(folder, name + QStringLiteral("_selected"), {30, 30},
            [draw](QPainter &p) { draw(p, kSelected); });
    }
    ok &= saveRect(
        folder, QStringLiteral("leftToolHideImg"), {12, 68}, [](QPainter &p) { tab(p, true); });
    ok &= saveRect(
        folder, QStringLiteral("leftToolShowImg"), {12, 68}, [](QPainter &p) { tab(p, false); });
    return ok ? 0 : 1;
}

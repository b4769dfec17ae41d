// Draws the shell's icons into resources/images/: the left bar's page icons
// (each with its "_selected" variant), the default avatar, the bar's
// device-check and settings buttons, the pages' close and minimise buttons,
// the close cross of the log-out card and the small arrows. Simple line
// drawings at twice their point size for sharp edges on dense screens.
//
// Build and run by hand when an icon changes:
//   cmake --build build --target art_draw_shellicons
//   QT_QPA_PLATFORM=offscreen build/tools/art/art_draw_shellicons resources/images

#include "art/ArtCanvas.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace {
// The page icons use this grey for their plain picture and kWhite for the "_selected" one.
const QColor kGrey(168, 171, 178);
const QColor kWhite(255, 255, 255);
const QColor kOrange(248, 84, 21);

using Drawing = std::function<void(QPainter &, const QColor &)>;

// Every line is drawn in the icon's one colour unless a drawing says otherwise.
bool save(const QString &folder, const QString &name, int points, const QColor &colour,
    const Drawing &draw)
{
    // The pen and brush are set before the drawing runs, so a drawing can ignore its colour
    // argument or read the colour back from p.pen(). The drawings are all laid out on a grid of
    // about 30 x 30, even those that main asks for at 10 or 11 points.
    return saveDrawing(folder, name, points, [&](QPainter &p) {
        p.setPen(QPen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        draw(p, colour);
    });
}

void calendar(QPainter &p, const QColor &c)
{
    p.drawRoundedRect(QRectF(5, 7, 20, 18), 3, 3);
    p.drawLine(QPointF(5, 12), QPointF(25, 12));
    p.drawLine(QPointF(10, 4), QPointF(10, 9));
    p.drawLine(QPointF(20, 4), QPointF(20, 9));
    // From here the colour fills instead of outlining. The six day dots stand at x = 10, 15 and
    // 20, in rows at y = 16.5 and 21.
    p.setBrush(c);
    p.setPen(Qt::NoPen);
    for (int r = 0; r < 2; ++r)
        for (int col = 0; col < 3; ++col)
            p.drawEllipse(QPointF(10 + col * 5, 16.5 + r * 4.5), 1.2, 1.2);
}

// The right page mirrors the left about x = 15, so 4 pairs with 26 and 12 with 18. Both paths stay
// open along the spine, and the last line draws that edge once for the two of them.
void book(QPainter &p, const QColor &)
{
    QPainterPath left;
    left.moveTo(15, 9);
    left.cubicTo(12, 6.5, 8, 6, 4, 7);
    left.lineTo(4, 23);
    left.cubicTo(8, 22, 12, 22.5, 15, 25);
    QPainterPath right;
    right.moveTo(15, 9);
    right.cubicTo(18, 6.5, 22, 6, 26, 7);
    right.lineTo(26, 23);
    right.cubicTo(22, 22, 18, 22.5, 15, 25);
    p.drawPath(left);
    p.drawPath(right);
    p.drawLine(QPointF(15, 9), QPointF(15, 25));
}

void bubble(QPainter &p, const QColor &c)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(4, 6, 22, 15), 5, 5);
    path.moveTo(9, 21);
    path.lineTo(8, 26);
    path.lineTo(14, 21);
    // Merging the box and the tail into one outline removes the box's bottom edge where the tail
    // joins it. Drawn unmerged, a line would cross the tail's mouth at y = 21.
    p.drawPath(path.simplified());
    p.setBrush(c);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(10 + i * 5, 13.5), 1.4, 1.4);
}

void people(QPainter &p, const QColor &)
{
    p.drawEllipse(QPointF(12, 11), 4, 4);
    p.drawArc(QRectF(4, 17, 16, 14), 0, 180 * 16);
    // Angles run counter-clockwise from three o'clock in sixteenths of a degree. This arc goes
    // from -60 to 210 degrees, so the rear head is left open at its lower left, towards the person
    // in front.
    p.drawArc(QRectF(17.5, 6, 7, 7), -60 * 16, 270 * 16);
    p.drawArc(QRectF(18, 16, 10, 12), 0, 100 * 16);
}

// Three arcs run clockwise, hence the negative sweeps, from the left bulge over the top to the
// right one. arcTo takes whole degrees, unlike drawArc, and joins each arc to the previous one
// with a straight line. Closing the path draws the flat base at y = 23.
void cloud(QPainter &p, const QColor &)
{
    QPainterPath path;
    path.moveTo(9, 23);
    path.arcTo(QRectF(3, 14, 10, 9), 270, -180);
    path.arcTo(QRectF(8, 7, 13, 13), 160, -150);
    path.arcTo(QRectF(18, 13, 9, 10), 100, -190);
    path.closeSubpath();
    p.drawPath(path);
}

void person(QPainter &p, const QColor &)
{
    p.drawEllipse(QPointF(15, 11), 5, 5);
    // Only the upper half of the ellipse is drawn, so the shoulders start at y = 19 and end at y =
    // 27, the ellipse's middle.
    p.drawArc(QRectF(6, 19, 18, 16), 0, 180 * 16);
}

void monitor(QPainter &p, const QColor &c)
{
    p.drawRoundedRect(QRectF(4, 6, 22, 15), 2, 2);
    p.drawLine(QPointF(11, 25), QPointF(19, 25));
    p.drawLine(QPointF(15, 21), QPointF(15, 25));
    p.setBrush(c);
    // The outline pen is still on, so its half width adds 1 to the 2.2 radius of the filled dot.
    p.drawEllipse(QPointF(15, 13.5), 2.2, 2.2);
}

void tempClass(QPainter &p, const QColor &)
{
    p.drawRoundedRect(QRectF(5, 5, 20, 20), 5, 5);
    p.drawLine(QPointF(15, 10), QPointF(15, 20));
    p.drawLine(QPointF(10, 15), QPointF(20, 15));
}

// The colours are fixed here, and the one main passes has no effect on the result.
void avatar(QPainter &p, const QColor &)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xC0, 0xC2, 0xCC));
    p.drawEllipse(QRectF(0, 0, 30, 30));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(15, 12), 5.5, 5.5);
    QPainterPath body;
    body.addEllipse(QRectF(5.5, 19, 19, 16));
    QPainterPath disc;
    disc.addEllipse(QRectF(0, 0, 30, 30));
    // The body's ellipse reaches down to y = 35, so it is cut to the disc to keep white from
    // spilling past the round edge.
    p.drawPath(body.intersected(disc));
}

void gauge(QPainter &p, const QColor &)
{
    // The heavier pen replaces the 2.0 one from save, while the colour is carried over from it.
    // This keeps the normal and hover pictures on one drawing.
    p.setPen(QPen(p.pen().color(), 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawArc(QRectF(3, 5, 24, 24), 20 * 16, 140 * 16);
    p.drawLine(QPointF(15, 17), QPointF(21, 10));
    // The round cap turns this single point into a dot 3 wide at the needle's foot.
    p.drawPoint(QPointF(15, 17));
}

void gear(QPainter &p, const QColor &)
{
    p.setPen(QPen(p.pen().color(), 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawEllipse(QPointF(15, 15), 4, 4);
    for (int i = 0; i < 8; ++i) {
        p.save();
        // Moving to the centre comes before turning, so each tooth swings about (15, 15). In the
        // other order the centre itself would swing about the picture's corner.
        p.translate(15, 15);
        p.rotate(i * 45);
        p.drawLine(QPointF(0, -8.5), QPointF(0, -11.5));
        p.restore();
    }
    // The ring's radius equals the inner end of the teeth, so they grow out of it without a gap.
    p.drawEllipse(QPointF(15, 15), 8.5, 8.5);
}

void cross(QPainter &p, const QColor &)
{
    p.setPen(QPen(p.pen().color(), 3.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(7, 7), QPointF(23, 23));
    p.drawLine(QPointF(23, 7), QPointF(7, 23));
}

void minus(QPainter &p, const QColor &)
{
    p.setPen(QPen(p.pen().color(), 3.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(7, 15), QPointF(23, 15));
}

void rightArrow(QPainter &p, const QColor &)
{
    p.setPen(QPen(p.pen().color(), 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(11, 6), QPointF(20, 15), QPointF(11, 24)}));
}

void downArrow(QPainter &p, const QColor &c)
{
    // A solid triangle with no outline, so its corners stay at exactly the given points.
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(QPolygonF({QPointF(5, 10), QPointF(25, 10), QPointF(15, 22)}));
}
} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // Creates the folder along with any missing parents, and changes nothing if it already exists.
    QDir().mkpath(folder);

    // Each name is the file's stem, and the loop below adds the suffix for the second picture.
    // Adding a page here therefore yields two files.
    const std::vector<std::pair<QString, Drawing>> pages = {
        {QStringLiteral("schedule"), calendar},
        {QStringLiteral("studyHubVC"), book},
        {QStringLiteral("messages"), bubble},
        {QStringLiteral("student"), people},
        {QStringLiteral("cloudDisk"), cloud},
        {QStringLiteral("barMine"), person},
        {QStringLiteral("tabMonitor"), monitor},
        {QStringLiteral("ic_shouye_linshikeshi"), tempClass},
    };
    bool ok = true;
    for (const auto &[name, draw] : pages) {
        ok &= save(folder, name, 30, kGrey, draw);
        ok &= save(folder, name + QStringLiteral("_selected"), 30, kWhite, draw);
    }
    ok &= save(folder, QStringLiteral("avatarDefault"), 30, kGrey, avatar);
    ok &= save(folder, QStringLiteral("ic_shouye_jiance_normsl"), 20, kGrey, gauge);
    ok &= save(folder, QStringLiteral("ic_shouye_jiance_hover"), 20, kWhite, gauge);
    ok &= save(folder, QStringLiteral("ic_shouye_shezhi_normal"), 20, kGrey, gear);
    ok &= save(folder, QStringLiteral("ic_shouye_shezhi_hover"), 20, kWhite, gear);
    ok &= save(folder, QStringLiteral("closeBtn"), 20, QColor(0x99, 0x99, 0x99), cross);
    ok &= save(folder, QStringLiteral("minBtn"), 20, QColor(0x99, 0x99, 0x99), minus);
    // The same cross as closeBtn, in orange and at 11 points instead of 20.
    ok &= save(folder, QStringLiteral("ic_shezhitishi_close_hover"), 11, kOrange, cross);
    ok &= save(folder, QStringLiteral("rightArrow"), 15, QColor(0x99, 0x99, 0x99), rightArrow);
    ok &= save(
        folder, QStringLiteral("down_arrow_highlight"), 10, QColor(0xC0, 0xC2, 0xCC), downArrow);
    return ok ? 0 : 1;
}

// Draws the classroom tool bar's icons into resources/images/: every tool in
// grey and, as NAME_selected, in white. 25 x 25 points.
//
// Build and run by hand when a picture changes:
//   cmake --build build --target art_draw_toolbarart
//   QT_QPA_PLATFORM=offscreen build/tools/art/art_draw_toolbarart resources/images

#include "art/ArtCanvas.h"

#include <QGuiApplication>
#include <QPainterPath>

namespace {

using Draw = void (*)(QPainter &);

// The picture functions work in a 25 x 25 space with y growing downwards and take their pen from
// main, so one shape serves both colours. closeSubpath draws the last side, back to the tip at (8,
// 5).
void arrow(QPainter &p)
{
    QPainterPath a;
    a.moveTo(8, 5);
    a.lineTo(8, 20);
    a.lineTo(12, 16);
    a.lineTo(15, 21.5);
    a.lineTo(17, 20.5);
    a.lineTo(14, 15);
    a.lineTo(19, 15);
    a.closeSubpath();
    p.drawPath(a);
}

void curve(QPainter &p)
{
    QPainterPath c;
    c.moveTo(5, 17);
    c.cubicTo(8, 6, 12, 6, 12.5, 12.5);
    // The control points (12, 6) and (13, 19) lie at equal and opposite offsets from the joint
    // (12.5, 12.5), so the two halves meet without a corner; moving one means moving the other.
    c.cubicTo(13, 19, 17, 19, 20, 8);
    p.drawPath(c);
}

void line(QPainter &p)
{
    p.drawLine(QPointF(6, 19), QPointF(19, 6));
}

void rect(QPainter &p)
{
    p.drawRect(QRectF(6, 7, 13, 11));
}

void circle(QPainter &p)
{
    p.drawEllipse(QRectF(6, 6, 13, 13));
}

void laser(QPainter &p)
{
    p.drawLine(QPointF(6, 19), QPointF(14, 11));
    p.drawEllipse(QPointF(16.5, 8.5), 2.5, 2.5);
    // With main's 1.4 pen a stroke reaches 0.7 past its coordinates, so this ray, ending at y =
    // 4.5, and the circle, whose top is at y = 6, are just 0.1 apart. A thicker pen would join
    // them.
    p.drawLine(QPointF(16.5, 3.5), QPointF(16.5, 4.5));
    p.drawLine(QPointF(21.5, 8.5), QPointF(20.5, 8.5));
}

void text(QPainter &p)
{
    p.drawLine(QPointF(7, 6.5), QPointF(18, 6.5));
    p.drawLine(QPointF(12.5, 6.5), QPointF(12.5, 19));
    p.drawLine(QPointF(10, 19), QPointF(15, 19));
}

void picture(QPainter &p)
{
    p.drawRoundedRect(QRectF(5, 6, 15, 13), 1.5, 1.5);
    p.drawEllipse(QPointF(9.5, 10), 1.5, 1.5);
    QPainterPath hill;
    hill.moveTo(5.5, 17);
    hill.lineTo(10, 13);
    hill.lineTo(13, 15.5);
    hill.lineTo(16, 12);
    hill.lineTo(19.5, 16);
    p.drawPath(hill);
}

void crop(QPainter &p)
{
    p.drawLine(QPointF(8, 4), QPointF(8, 17));
    p.drawLine(QPointF(8, 17), QPointF(21, 17));
    p.drawLine(QPointF(4, 8), QPointF(17, 8));
    p.drawLine(QPointF(17, 8), QPointF(17, 21));
}

void trash(QPainter &p)
{
    p.drawLine(QPointF(6, 8), QPointF(19, 8));
    p.drawLine(QPointF(10.5, 8), QPointF(10.5, 5.5));
    p.drawLine(QPointF(10.5, 5.5), QPointF(14.5, 5.5));
    p.drawLine(QPointF(14.5, 5.5), QPointF(14.5, 8));
    QPainterPath can;
    can.moveTo(7.5, 8);
    can.lineTo(8.5, 20);
    can.lineTo(16.5, 20);
    can.lineTo(17.5, 8);
    p.drawPath(can);
}

void bubble(QPainter &p)
{
    QPainterPath b;
    b.addRoundedRect(QRectF(5, 6, 15, 11), 3, 3);
    p.drawPath(b);
    QPainterPath tail;
    tail.moveTo(9, 17);
    tail.lineTo(8, 20.5);
    tail.lineTo(12.5, 17);
    p.drawPath(tail);
}

void cloud(QPainter &p)
{
    QPainterPath c;
    c.moveTo(8, 18);
    c.cubicTo(3, 18, 3, 11.5, 8, 11.5);
    c.cubicTo(8.5, 6, 16, 5.5, 17, 10.5);
    c.cubicTo(22, 10.5, 22, 18, 17, 18);
    c.closeSubpath();
    p.drawPath(c);
}

void microphone(QPainter &p)
{
    p.drawRoundedRect(QRectF(10, 4.5, 5, 10), 2.5, 2.5);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so 180 to
    // 360 degrees is the lower half. Its lowest point is y = 18, where the stem begins.
    p.drawArc(QRectF(7, 8, 11, 10), 180 * 16, 180 * 16);
    p.drawLine(QPointF(12.5, 18), QPointF(12.5, 21));
}

void microphoneOn(QPainter &p)
{
    microphone(p);
    // The waves span 150 to 210 degrees on the left and -30 to 30 on the right, on an ellipse with
    // the same centre as the microphone's arc, (12.5, 13).
    p.drawArc(QRectF(3, 6, 19, 14), 150 * 16, 60 * 16);
    p.drawArc(QRectF(3, 6, 19, 14), -30 * 16, 60 * 16);
}

// A sheet with a tick and lines: the diagnostic lessons.
void report(QPainter &p)
{
    p.drawRoundedRect(QRectF(6, 4.5, 13, 16), 1.5, 1.5);
    p.drawLine(QPointF(9.5, 4.5), QPointF(9.5, 3));
    p.drawLine(QPointF(9.5, 3), QPointF(15.5, 3));
    p.drawLine(QPointF(15.5, 3), QPointF(15.5, 4.5));
    QPainterPath tick;
    tick.moveTo(9, 10.5);
    tick.lineTo(11, 12.5);
    tick.lineTo(15.5, 8);
    p.drawPath(tick);
    p.drawLine(QPointF(9, 16), QPointF(16, 16));
}

void dots(QPainter &p)
{
    // The brush takes the pen's colour so that the dots come out solid in either ink; their
    // centres fall at x = 7, 12.5 and 18.
    p.setBrush(p.pen().color());
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(7 + 5.5 * i, 12.5), 1.3, 1.3);
}

void people(QPainter &p)
{
    p.drawEllipse(QPointF(10, 9), 3, 3);
    p.drawArc(QRectF(4, 13.5, 12, 10), 0, 180 * 16);
    p.drawEllipse(QPointF(17, 9.5), 2.3, 2.3);
    // The rear figure's shoulder stops at 120 degrees, near (16, 14.5), so that it does not run on
    // into the front figure.
    p.drawArc(QRectF(14, 14, 8, 8), 0, 120 * 16);
}

} // namespace

int main(int argc, char **argv)
{
    // Built before argv is read, because Qt takes the options it knows, such as -platform, out of
    // the list; what is left at argv[1] is the folder.
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // Names and pictures differ in places: draw_text is the arrow, textViewPass the letter T.
    const struct
    {
        const char *name;
        Draw draw;
    } icons[] = {{"draw_text", arrow}, {"draw_pen_curve", curve}, {"draw_pen_line", line},
        {"draw_pen_rect", rect}, {"draw_pen_circle", circle}, {"laser_btn", laser},
        {"textViewPass", text}, {"imporImageNormal", picture}, {"screenshot", crop},
        {"draw_cancel", trash}, {"roomChatBtn", bubble}, {"cloudDiskInRoom", cloud},
        {"lianmaitool", microphone}, {"lianmaiConnected", microphoneOn}, {"moreTools", dots},
        {"room_tool_roster", people}, {"room_tool_diagnose", report}};
    // The &= below has no short cut, so a picture that fails does not stop the others, and one
    // failure is enough for exit code 1.
    bool ok = true;
    for (const auto &icon : icons) {
        for (const bool selected : {false, true}) {
            const QString name = QString::fromLatin1(icon.name)
                + (selected ? QStringLiteral("_selected") : QString());
            const Draw draw = icon.draw;
            ok &= saveRect(folder, name, {25, 25}, [draw, selected](QPainter &p) {
                const QColor ink = selected ? QColor(255, 255, 255) : QColor(0xa7, 0xa7, 0xa7);
                p.setPen(QPen(ink, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                draw(p);
            });
        }
    }
    return ok ? 0 : 1;
}

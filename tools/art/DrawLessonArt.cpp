// Draws the lesson pages' pictures into resources/images/: the day page's
// header, the lesson row's arrows, online badge and replay button, the empty
// list, the temporary classroom's background, channel arrow and refresh
// button, and the white close cross of the classroom's reminder card.
// Drawn at twice their point size for sharp edges on dense screens.
//
// Build and run by hand when a picture changes:
//   cmake --build build --target art_draw_lessonart
//   QT_QPA_PLATFORM=offscreen build/tools/art/art_draw_lessonart resources/images

#include "art/ArtCanvas.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

const QColor kOrange(248, 84, 21);
const QColor kLightOrange(255, 227, 217);
const QColor kPaleOrange(255, 247, 244);
const QColor kGrey(168, 171, 178);
const QColor kDarkGrey(110, 113, 128);
const QColor kLine(224, 224, 224);

QPen roundPen(const QColor &c, double width)
{
    return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A chevron in a 10 x 10 box, pointing down or up.
void chevron(QPainter &p, bool down)
{
    p.setPen(roundPen(kOrange, 1.5));
    QPainterPath path;
    const double y0 = down ? 3.5 : 6.5, y1 = down ? 6.5 : 3.5;
    path.moveTo(2, y0);
    path.lineTo(5, y1);
    path.lineTo(8, y0);
    p.drawPath(path);
}

// A round play button; the hover picture is filled.
void replay(QPainter &p, bool hover)
{
    const QColor c = hover ? kOrange : kGrey;
    p.setPen(roundPen(c, 1.4));
    p.setBrush(hover ? QBrush(c) : QBrush(Qt::NoBrush));
    p.drawEllipse(QRectF(1.5, 1.5, 17, 17));
    QPainterPath tri;
    tri.moveTo(8, 6);
    tri.lineTo(14, 10);
    tri.lineTo(8, 14);
    tri.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(hover ? QColor(Qt::white) : c);
    p.drawPath(tri);
}

// A pill reading "在线课" with a small screen in front.
void onlineBadge(QPainter &p)
{
    p.setPen(QPen(QColor(46, 194, 91), 1));
    p.setBrush(QColor(234, 250, 239));
    p.drawRoundedRect(QRectF(0.5, 0.5, 47, 15), 7.5, 7.5);
    p.setPen(roundPen(QColor(46, 194, 91), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(6, 4.5, 8, 5.5), 1, 1);
    p.drawLine(QPointF(8.5, 12), QPointF(11.5, 12));
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(10);
    p.setFont(font);
    p.setPen(QColor(46, 194, 91));
    p.drawText(QRectF(16, 0, 30, 16), Qt::AlignCenter, QStringLiteral("在线课"));
}

// An empty day: a grey calendar with a clock, and the words under it.
void emptySchedule(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(242, 243, 245));
    p.drawEllipse(QRectF(40, 215, 220, 30));
    p.setBrush(Qt::white);
    p.setPen(roundPen(kLine, 3));
    p.drawRoundedRect(QRectF(70, 70, 160, 150), 14, 14);
    p.setPen(Qt::NoPen);
    p.setBrush(kLightOrange);
    QPainterPath head;
    head.addRoundedRect(QRectF(71.5, 71.5, 157, 36), 12.5, 12.5);
    head.addRect(QRectF(71.5, 95, 157, 12.5));
    p.drawPath(head.simplified());
    p.setPen(roundPen(kOrange, 6));
    p.drawLine(QPointF(110, 58), QPointF(110, 84));
    p.drawLine(QPointF(190, 58), QPointF(190, 84));
    p.setPen(Qt::NoPen);
    p.setBrush(kLine);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            p.drawRoundedRect(QRectF(92 + c * 30, 124 + r * 28, 16, 12), 3, 3);
    // The clock over the corner.
    p.setBrush(Qt::white);
    p.setPen(roundPen(kOrange, 4));
    p.drawEllipse(QPointF(222, 200), 30, 30);
    p.drawLine(QPointF(222, 200), QPointF(222, 184));
    p.drawLine(QPointF(222, 200), QPointF(234, 206));
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(18);
    p.setFont(font);
    p.setPen(kGrey);
    p.drawText(QRectF(0, 252, 300, 36), Qt::AlignCenter, QStringLiteral("暂无课程"));
}

// The day page's header: an orange band with soft circles at the right.
void dayHeader(QPainter &p, QSizeF size)
{
    QLinearGradient band(0, 0, size.width(), size.height());
    band.setColorAt(0, QColor(255, 122, 69));
    band.setColorAt(1, kOrange);
    p.setPen(Qt::NoPen);
    p.setBrush(band);
    p.drawRoundedRect(QRectF(QPointF(0, 0), size), 6, 6);
    p.setClipRect(QRectF(QPointF(0, 0), size));
    p.setBrush(QColor(255, 255, 255, 28));
    p.drawEllipse(QPointF(size.width() - 90, 20), 110, 110);
    p.setBrush(QColor(255, 255, 255, 20));
    p.drawEllipse(QPointF(size.width() - 230, size.height() + 10), 70, 70);
    p.setBrush(QColor(255, 255, 255, 36));
    p.drawEllipse(QPointF(size.width() - 40, size.height() - 25), 36, 36);
    // A small open book.
    p.setPen(roundPen(QColor(255, 255, 255, 200), 3));
    p.setBrush(Qt::NoBrush);
    const QPointF c(size.width() - 120, 78);
    QPainterPath book;
    book.moveTo(c);
    book.cubicTo(c + QPointF(-14, -10), c + QPointF(-30, -10), c + QPointF(-42, -6));
    book.lineTo(c + QPointF(-42, 30));
    book.cubicTo(c + QPointF(-30, 26), c + QPointF(-14, 26), c + QPointF(0, 36));
    book.cubicTo(c + QPointF(14, 26), c + QPointF(30, 26), c + QPointF(42, 30));
    book.lineTo(c + QPointF(42, -6));
    book.cubicTo(c + QPointF(30, -10), c + QPointF(14, -10), c);
    book.lineTo(c + QPointF(0, 36));
    p.drawPath(book);
}

// The temporary classroom's corner: a board with a pointer and two seats.
void tempClassBackground(QPainter &p)
{
    QRadialGradient glow(QPointF(260, 280), 260);
    glow.setColorAt(0, QColor(255, 227, 217, 220));
    glow.setColorAt(1, QColor(255, 247, 244, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(260, 280), 260, 260);
    // The board.
    p.setBrush(Qt::white);
    p.setPen(roundPen(kOrange, 4));
    p.drawRoundedRect(QRectF(90, 90, 220, 150), 10, 10);
    p.setPen(roundPen(kLightOrange, 8));
    p.drawLine(QPointF(120, 130), QPointF(240, 130));
    p.drawLine(QPointF(120, 160), QPointF(210, 160));
    p.drawLine(QPointF(120, 190), QPointF(260, 190));
    p.setPen(roundPen(kOrange, 4));
    p.drawLine(QPointF(200, 240), QPointF(170, 300));
    p.drawLine(QPointF(200, 240), QPointF(230, 300));
    // Two seats in front.
    p.setPen(Qt::NoPen);
    for (const QPointF &seat : {QPointF(140, 330), QPointF(270, 330)}) {
        p.setBrush(kOrange);
        p.drawEllipse(seat, 18, 18);
        p.setBrush(QColor(255, 122, 69));
        p.drawRoundedRect(QRectF(seat.x() - 30, seat.y() + 22, 60, 36), 16, 16);
    }
}

void channelArrow(QPainter &p)
{
    QPainterPath tri;
    tri.moveTo(0.5, 0.5);
    tri.lineTo(8.5, 0.5);
    tri.lineTo(4.5, 5.5);
    tri.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kDarkGrey);
    p.drawPath(tri);
}

// A circular arrow, on the 30 x 30 grid.
void refresh(QPainter &p)
{
    p.setPen(roundPen(kOrange, 3));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(5, 5, 20, 20), 60 * 16, 290 * 16);
    QPainterPath head;
    head.moveTo(20, 3);
    head.lineTo(21, 10);
    head.lineTo(14, 10);
    p.drawPath(head);
}

void closeWhite(QPainter &p)
{
    p.setPen(roundPen(Qt::white, 2.5));
    p.drawLine(QPointF(7, 7), QPointF(23, 23));
    p.drawLine(QPointF(23, 7), QPointF(7, 23));
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);
    bool ok = true;
    ok &= saveRect(folder, "arrow_down_yellow", {10, 10}, [](QPainter &p) { chevron(p, true); });
    ok &= saveRect(folder, "arrow_up_yellow", {10, 10}, [](QPainter &p) { chevron(p, false); });
    ok &= saveRect(
        folder, "classReplayNow_Normal", {20, 20}, [](QPainter &p) { replay(p, false); });
    ok &= saveRect(folder, "classReplayNow", {20, 20}, [](QPainter &p) { replay(p, true); });
    ok &= saveRect(folder, "onlineClass", {48, 16}, onlineBadge);
    ok &= saveRect(folder, "nullSchedule", {300, 300}, emptySchedule);
    const QSizeF header(660, 150);
    ok &= saveRect(
        folder, "courseArrangeBackT", header, [&](QPainter &p) { dayHeader(p, header); });
    ok &= saveRect(folder, "teacherTempClassBg", {379, 400}, tempClassBackground);
    ok &= saveRect(folder, "channelNormal", {9, 6}, channelArrow);
    ok &= saveDrawing(folder, "refreshCode", 15, refresh);
    ok &= saveDrawing(folder, "close_white", 15, closeWhite);
    return ok ? 0 : 1;
}

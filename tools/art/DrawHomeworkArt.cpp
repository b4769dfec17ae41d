// Draws the homework window's pictures into resources/images/: the
// correcting bar's marks and toggles, the comment and submit buttons, the
// import bar's buttons and the answer sheet's title ribbon. Each button has
// a pressed or selected twin in the accent orange.
//
// Build and run by hand when a picture changes:
//   cmake --build build --target art_draw_homeworkart
//   QT_QPA_PLATFORM=offscreen build/tools/art/art_draw_homeworkart resources/images

#include "art/ArtCanvas.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

namespace {
// Grey is the normal state and orange the pressed or selected one, while green and red serve only
// the right and wrong marks. The ribbon reuses the orange.
const QColor kOrange(248, 84, 21);
const QColor kGrey(0x86, 0x8A, 0x93);
const QColor kGreen(0x2E, 0xB8, 0x5C);
const QColor kRed(0xE5, 0x3D, 0x30);

// The circle spans 2 to 28, and its 2-wide pen takes the outer edge to 1 and 29, just inside a 30
// x 30 grid. Filled, it takes the colour of its outline, so the mark on top needs another colour
// to show.
void ring(QPainter &p, const QColor &c, bool filled)
{
    p.setPen(QPen(c, 2));
    p.setBrush(filled ? QBrush(c) : QBrush(Qt::NoBrush));
    p.drawEllipse(QPointF(15, 15), 13, 13);
}

void tick(QPainter &p, const QColor &c)
{
    p.setPen(QPen(c, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF {QPointF(8, 15.5), QPointF(13, 20.5), QPointF(22, 10)});
}

void cross(QPainter &p, const QColor &c)
{
    p.setPen(QPen(c, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 10), QPointF(20, 20));
    p.drawLine(QPointF(20, 10), QPointF(10, 20));
}

// A page with lines, and a key (answer) or a magnifier (analysis).
void page(QPainter &p, const QColor &c)
{
    p.setPen(QPen(c, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(5, 3, 17, 23), 2, 2);
    p.drawLine(QPointF(9, 9), QPointF(18, 9));
    p.drawLine(QPointF(9, 14), QPointF(16, 14));
}

// Relies on the pen that page() leaves set for the bow's outline and the stem. The bow covers the
// sheet's lower right corner, and the stem starts at its bottom edge, 21 + 4 = 25.
void key(QPainter &p, const QColor &c)
{
    page(p, c);
    p.setBrush(c);
    p.drawEllipse(QPointF(21, 21), 4, 4);
    p.drawLine(QPointF(21, 25), QPointF(21, 28));
}

// The white fill hides the sheet's corner behind the lens, so page() has to run first. On the
// diagonal the rim lies at about 19 + 5 x 0.71 = 22.5, which is where the handle begins.
void magnifier(QPainter &p, const QColor &c)
{
    page(p, c);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(19, 19), 5, 5);
    p.setPen(QPen(c, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(23, 23), QPointF(27, 27));
}

void save(QPainter &p, const QColor &c)
{
    p.setPen(QPen(c, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(4, 4, 22, 22), 3, 3);
    p.drawRect(QRectF(9, 4, 12, 7));
    p.drawRect(QRectF(8, 16, 14, 10));
}

// The last polyline stays open at the top, forming a tray that the arrow rises out of.
void submit(QPainter &p, const QColor &c)
{
    p.setPen(QPen(c, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF {QPointF(9, 12), QPointF(15, 5), QPointF(21, 12)});
    p.drawLine(QPointF(15, 5), QPointF(15, 19));
    p.drawPolyline(QPolygonF {QPointF(5, 18), QPointF(5, 25), QPointF(25, 25), QPointF(25, 18)});
}

void picture(QPainter &p, const QColor &c)
{
    p.setPen(QPen(c, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(3, 6, 24, 18), 2, 2);
    // Set only after the frame is drawn, so the frame stays an outline while the sun and hills are
    // solid. The polygon closes itself along y = 22.
    p.setBrush(c);
    p.drawEllipse(QPointF(10, 12), 2, 2);
    p.drawPolygon(QPolygonF {
        QPointF(6, 22), QPointF(13, 15), QPointF(17, 19), QPointF(20, 16), QPointF(25, 22)});
}

void space(QPainter &p, const QColor &c)
{
    p.setPen(QPen(c, 2, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(4, 4, 22, 22));
    // Replaces the dashed pen, which would break up the plus sign's short arms.
    p.setPen(QPen(c, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(15, 9), QPointF(15, 21));
    p.drawLine(QPointF(9, 15), QPointF(21, 15));
}

// Coordinates are in the picture's own 319 x 50 units, so they must change together with the size
// given to saveRect in main. Both ends are notched 10 units deep at y = 28, halfway between 6 and
// 50.
void ribbon(QPainter &p)
{
    QPainterPath path;
    path.moveTo(0, 6);
    path.lineTo(20, 6);
    path.lineTo(20, 0);
    path.lineTo(299, 0);
    path.lineTo(299, 6);
    path.lineTo(319, 6);
    path.lineTo(309, 28);
    path.lineTo(319, 50);
    path.lineTo(0, 50);
    path.lineTo(10, 28);
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kOrange);
    p.drawPath(path);
    // The darker panel stops at y = 44, leaving a 6-unit strip of the plain orange visible below
    // it.
    p.setBrush(kOrange.darker(120));
    p.drawRect(QRectF(20, 0, 279, 44));
}
} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);
    bool ok = true;
    // Writes one grey picture and then the same shape in orange under each name in the list. It
    // reports through the captured ok, so a failure here also reaches the exit code.
    auto both = [&](const QString &normal, const QStringList &pressed,
                    const std::function<void(QPainter &, const QColor &)> &draw) {
        ok &= saveDrawing(folder, normal, 20, [&](QPainter &p) { draw(p, kGrey); });
        for (const QString &name : pressed)
            ok &= saveDrawing(folder, name, 20, [&](QPainter &p) { draw(p, kOrange); });
    };
    // The &= operator does not short-circuit, so the remaining pictures are still attempted after
    // one fails. The ring goes first because its filled form would cover the tick.
    ok &= saveDrawing(folder, QStringLiteral("answerRight"), 20, [](QPainter &p) {
        ring(p, kGreen, false);
        tick(p, kGreen);
    });
    ok &= saveDrawing(folder, QStringLiteral("answerRightSelected"), 20, [](QPainter &p) {
        ring(p, kGreen, true);
        tick(p, Qt::white);
    });
    ok &= saveDrawing(folder, QStringLiteral("answerWrong"), 20, [](QPainter &p) {
        ring(p, kRed, false);
        cross(p, kRed);
    });
    ok &= saveDrawing(folder, QStringLiteral("answerWrongSelected"), 20, [](QPainter &p) {
        ring(p, kRed, true);
        cross(p, Qt::white);
    });
    both(QStringLiteral("lookAnswer"), {QStringLiteral("lookAnswerSelected")}, key);
    both(QStringLiteral("lookAnalyse"), {QStringLiteral("lookAnalyseSelected")}, magnifier);
    both(
        QStringLiteral("teacherCommentSave"), {QStringLiteral("teacherCommentSaveSelected")}, save);
    // Two pressed names get identical orange pictures, so this call writes three files.
    both(QStringLiteral("submitCurHomework"),
        {QStringLiteral("submitCurHomeworkSelected"), QStringLiteral("submitCurHomework_selected")},
        submit);
    // The tool bar's own "imporImageNormal" is the import bar's normal picture.
    ok &= saveDrawing(folder, QStringLiteral("importImageSelected"), 20,
        [](QPainter &p) { picture(p, kOrange); });
    both(QStringLiteral("addSpace"), {QStringLiteral("addSpace_selected")}, space);
    ok &= saveRect(folder, QStringLiteral("studentAnswerDetailBg"), QSizeF(319, 50), ribbon);
    return ok ? 0 : 1;
}

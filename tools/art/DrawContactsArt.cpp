// Draws the contacts tab's pictures into resources/images/: the students'
// state avatars and default avatar, the fixed check box, the organisation
// and class icons, the picture placeholder, the refresh button and the
// drop-down arrow.
//
// Build and run by hand when a picture changes:
//   cmake --build build --target art_draw_contactsart
//   QT_QPA_PLATFORM=offscreen build/tools/art/art_draw_contactsart resources/images

#include "art/ArtCanvas.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

namespace {
const QColor kGrey(0xC0, 0xC2, 0xCC);
const QColor kLight(0xE8, 0xE9, 0xEE);
const QColor kDark(0x60, 0x62, 0x6B);
const QColor kOrange(248, 84, 21);

// A head and shoulders on a disc.
void person(QPainter &p, const QColor &disc, const QColor &figure)
{
    p.setPen(Qt::NoPen);
    p.setBrush(disc);
    p.drawEllipse(QRectF(0, 0, 30, 30));
    QPainterPath clip;
    clip.addEllipse(QRectF(0, 0, 30, 30));
    p.setBrush(figure);
    p.drawEllipse(QPointF(15, 11.5), 5.5, 5.5);
    QPainterPath body;
    // The shoulders reach down to y = 37, past the disc's edge at 30, so they are cut to the
    // disc's outline. The head lies wholly inside and needs no cut.
    body.addEllipse(QRectF(5, 19, 20, 18));
    p.drawPath(body.intersected(clip));
}

void checkExisted(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kGrey);
    p.drawRoundedRect(QRectF(1, 1, 28, 28), 6, 6);
    // The stroke is in grid units: at 15 points, 3.5 units are 1.75 points wide, so thin lines
    // would nearly vanish here.
    p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(8, 15.5), QPointF(13, 20.5), QPointF(22.5, 10)}));
}

// A building with windows.
void organization(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kOrange);
    p.drawRoundedRect(QRectF(5, 4, 20, 24), 2, 2);
    p.setBrush(Qt::white);
    // Windows start at x = 9 and 17 and at y = 8, 13.5 and 19. The last row ends at 22, one unit
    // above the door, which runs down to the building's lower edge at 28.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 2; ++col)
            p.drawRect(QRectF(9 + col * 8, 8 + row * 5.5, 4, 3));
    p.drawRect(QRectF(13, 23, 4, 5));
}

// A board over three heads: a class.
void classGroup(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xE9, 0xDF));
    p.drawRoundedRect(QRectF(0, 0, 30, 30), 6, 6);
    p.setBrush(kOrange);
    p.drawRoundedRect(QRectF(6, 5, 18, 10), 1.5, 1.5);
    for (double x : {8.0, 15.0, 22.0}) {
        p.drawEllipse(QPointF(x, 19), 2.3, 2.3);
        // The upper half of a circle closed by a straight line at y = 25.5: shoulders under each
        // head.
        p.drawChord(QRectF(x - 3.5, 22, 7, 7), 0, 180 * 16);
    }
}

void placeholder(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kLight);
    p.drawRect(QRectF(0, 0, 30, 30));
    p.setBrush(kGrey);
    p.drawEllipse(QPointF(10, 10), 3, 3);
    // One polygon with two peaks, at (12, 15) and (20, 18), makes both hills.
    p.drawPolygon(QPolygonF(
        {QPointF(4, 25), QPointF(12, 15), QPointF(17, 21), QPointF(20, 18), QPointF(26, 25)}));
}

// A circular arrow.
void reload(QPainter &p)
{
    p.setPen(QPen(kDark, 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Runs anticlockwise from 60 to 350 degrees, leaving 70 open at the upper right. It starts
    // near (20, 6.3), which the arrowhead covers, and the head points into the gap.
    p.drawArc(QRectF(5, 5, 20, 20), 60 * 16, 290 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(kDark);
    p.drawPolygon(QPolygonF({QPointF(17, 1.5), QPointF(25, 6), QPointF(17, 11)}));
}

void downArrow(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kGrey);
    p.drawPolygon(QPolygonF({QPointF(6, 10), QPointF(24, 10), QPointF(15, 21)}));
}
} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // Without an argument the pictures go into the current folder.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // Saving doesn't create folders, so this comes first. Its result isn't checked here; a folder
    // that couldn't be made shows up as failed saves.
    QDir().mkpath(folder);
    // The number is the picture's size in points. Drawing stays on the 30-unit grid, so a size can
    // change without touching the shapes.
    bool ok = saveDrawing(folder, QStringLiteral("onlineIcon"), 30,
        [](QPainter &p) { person(p, QColor(0xFF, 0xE9, 0xDF), kOrange); });
    // &= always evaluates its right side, so the remaining pictures are drawn even after one
    // fails, and the failure still reaches the exit status.
    ok &= saveDrawing(
        folder, QStringLiteral("offlineIcon"), 30, [](QPainter &p) { person(p, kLight, kGrey); });
    ok &= saveDrawing(folder, QStringLiteral("defaultStudent"), 30,
        [](QPainter &p) { person(p, kGrey, Qt::white); });
    ok &= saveDrawing(folder, QStringLiteral("checkExisted"), 15, checkExisted);
    ok &= saveDrawing(folder, QStringLiteral("organization"), 20, organization);
    ok &= saveDrawing(folder, QStringLiteral("ic_banji"), 42, classGroup);
    ok &= saveDrawing(folder, QStringLiteral("bg_image"), 30, placeholder);
    ok &= saveDrawing(folder, QStringLiteral("pptReload"), 15, reload);
    ok &= saveDrawing(folder, QStringLiteral("typeDownArrow"), 10, downArrow);
    return ok ? 0 : 1;
}

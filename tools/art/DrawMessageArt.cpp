// Draws the messages tab's pictures into resources/images/: the default
// avatar of a group chat, the new-group button (and its pressed variant)
// and the picture shown while no chat is open.
//
// Build and run by hand when a picture changes:
//   cmake --build build --target art_draw_messageart
//   QT_QPA_PLATFORM=offscreen build/tools/art/art_draw_messageart resources/images

#include "art/ArtCanvas.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

namespace {
const QColor kGrey(0xC0, 0xC2, 0xCC);
const QColor kDark(0x60, 0x62, 0x6B);
const QColor kOrange(248, 84, 21);

// Two heads on a grey disc.
void groupAvatar(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kGrey);
    p.drawEllipse(QRectF(0, 0, 30, 30));
    QPainterPath disc;
    disc.addEllipse(QRectF(0, 0, 30, 30));
    p.setBrush(QColor(0xE8, 0xE9, 0xEE));
    p.drawEllipse(QPointF(19.5, 11.5), 4, 4);
    QPainterPath back;
    back.addEllipse(QRectF(12.5, 17, 14, 13));
    p.drawPath(back.intersected(disc));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(12, 12.5), 4.5, 4.5);
    QPainterPath front;
    front.addEllipse(QRectF(4, 19, 16, 15));
    p.drawPath(front.intersected(disc));
}

// A person with a plus.
void addGroup(QPainter &p, const QColor &c)
{
    p.setPen(QPen(c, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(12, 10), 4.5, 4.5);
    p.drawArc(QRectF(4, 17, 16, 14), 0, 180 * 16);
    p.drawLine(QPointF(23, 9), QPointF(23, 17));
    p.drawLine(QPointF(19, 13), QPointF(27, 13));
}

// Two speech bubbles: nothing is open yet.
void nullInfo(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF0, 0xF1, 0xF2));
    p.drawEllipse(QRectF(3, 3, 24, 24));
    p.setBrush(kGrey);
    p.drawRoundedRect(QRectF(7, 9, 11, 8), 2, 2);
    p.drawPolygon(QPolygonF({QPointF(9, 16.5), QPointF(9, 20), QPointF(12.5, 16.5)}));
    p.setBrush(QColor(0xAD, 0xAD, 0xB3));
    p.drawRoundedRect(QRectF(13, 13, 11, 8), 2, 2);
    p.drawPolygon(QPolygonF({QPointF(22, 20.5), QPointF(22, 24), QPointF(18.5, 20.5)}));
}
} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);
    bool ok = saveDrawing(folder, QStringLiteral("groupChatDefault"), 30, groupAvatar);
    ok &= saveDrawing(
        folder, QStringLiteral("addGroup"), 20, [](QPainter &p) { addGroup(p, kDark); });
    ok &= saveDrawing(
        folder, QStringLiteral("addGroup_selected"), 20, [](QPainter &p) { addGroup(p, kOrange); });
    ok &= saveDrawing(folder, QStringLiteral("nullInfo"), 300, nullInfo);
    return ok ? 0 : 1;
}

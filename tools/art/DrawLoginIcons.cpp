// Draws the login screen's pictures into resources/images/: the remember-
// password box ticked and empty, the show-password eye open and shut, the
// delete cross of a saved-account row, and the mark above the login form.
//
// Build and run by hand when a picture changes:
//   cmake --build build --target art_draw_loginicons
//   QT_QPA_PLATFORM=offscreen build/tools/art/art_draw_loginicons resources/images

#include "art/ArtCanvas.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace {
const QColor kGrey(158, 158, 168);
const QColor kOrange(248, 84, 21);

QPen pen(const QColor &c, double w = 2.5)
{
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void box(QPainter &p, bool ticked)
{
    p.setPen(pen(ticked ? kOrange : kGrey));
    p.setBrush(ticked ? kOrange : Qt::transparent);
    p.drawRoundedRect(QRectF(4, 4, 22, 22), 4, 4);
    if (ticked) {
        p.setPen(pen(Qt::white, 3));
        QPainterPath tick;
        tick.moveTo(9, 15);
        tick.lineTo(13.5, 19.5);
        tick.lineTo(21.5, 10.5);
        p.drawPath(tick);
    }
}

void eye(QPainter &p, bool open)
{
    p.setPen(pen(kGrey));
    p.setBrush(Qt::NoBrush);
    QPainterPath lid;
    lid.moveTo(3, 15);
    lid.quadTo(15, 3, 27, 15);
    if (open) {
        lid.quadTo(15, 27, 3, 15);
        p.drawPath(lid);
        p.setBrush(kGrey);
        p.drawEllipse(QPointF(15, 15), 3.5, 3.5);
    } else {
        QPainterPath shut;
        shut.moveTo(3, 13);
        shut.quadTo(15, 24, 27, 13);
        p.drawPath(shut);
        for (double x : {8.0, 15.0, 22.0})
            p.drawLine(QPointF(x, 19.5 - (x == 15.0 ? -1 : 0)), QPointF(x + (x - 15) * 0.2, 24));
    }
}

void cross(QPainter &p)
{
    p.setPen(pen(kGrey, 3));
    p.drawLine(QPointF(7, 7), QPointF(23, 23));
    p.drawLine(QPointF(23, 7), QPointF(7, 23));
}

void mark(QPainter &p)
{
    // An open book under a spark: the program's mark in the accent colour.
    p.setPen(Qt::NoPen);
    p.setBrush(kOrange);
    p.drawEllipse(QRectF(1, 1, 28, 28));
    p.setPen(pen(Qt::white, 1.8));
    p.setBrush(Qt::NoBrush);
    QPainterPath book;
    book.moveTo(15, 20);
    book.quadTo(11, 17.5, 7, 18);
    book.lineTo(7, 11);
    book.quadTo(11, 10.5, 15, 13);
    book.quadTo(19, 10.5, 23, 11);
    book.lineTo(23, 18);
    book.quadTo(19, 17.5, 15, 20);
    book.lineTo(15, 13);
    p.drawPath(book);
    p.drawLine(QPointF(15, 5.5), QPointF(15, 8.5));
    p.drawLine(QPointF(13.5, 7), QPointF(16.5, 7));
}
} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    bool ok = true;
    ok &= saveDrawing(folder, "savePwd", 15, [](QPainter &p) { box(p, true); });
    ok &= saveDrawing(folder, "unsavePwd", 15, [](QPainter &p) { box(p, false); });
    ok &= saveDrawing(folder, "pwdShown", 20, [](QPainter &p) { eye(p, true); });
    ok &= saveDrawing(folder, "pwdHidden", 20, [](QPainter &p) { eye(p, false); });
    ok &= saveDrawing(folder, "deleteBtn", 15, cross);
    ok &= saveDrawing(folder, "loginLogo", 80, mark);
    return ok ? 0 : 1;
}

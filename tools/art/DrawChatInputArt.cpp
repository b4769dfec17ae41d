// Draws the chat input bar's button pictures and the message bubbles'
// backgrounds into resources/images/: the sticker, screenshot, file and
// temporary-classroom buttons (plain, pressed or hovered, and the classroom
// chat's light variants on its dark bar), and the five bubble backgrounds,
// stretched around their content by 20-point caps.
//
// Build and run by hand when a picture changes:
//   cmake --build build --target art_draw_chatinputart
//   QT_QPA_PLATFORM=offscreen build/tools/art/art_draw_chatinputart resources/images

#include "art/ArtCanvas.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

const QColor kGrey(0x63, 0x63, 0x66);
const QColor kOrange(248, 84, 21);
const QColor kLight(0xCB, 0xCB, 0xCB);

QPen stroke(const QColor &colour, double width = 2.2)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void smiley(QPainter &p, const QColor &colour)
{
    p.setPen(stroke(colour));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(15, 15), 12, 12);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QPointF(10.5, 12), 1.8, 1.8);
    p.drawEllipse(QPointF(19.5, 12), 1.8, 1.8);
    p.setPen(stroke(colour));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(8.5, 9, 13, 12), -20 * 16, -140 * 16);
}

// Crop marks around a small frame: a screenshot.
void cropMarks(QPainter &p, const QColor &colour)
{
    p.setPen(stroke(colour));
    p.setBrush(Qt::NoBrush);
    QPainterPath marks;
    marks.moveTo(8, 2);
    marks.lineTo(8, 22);
    marks.lineTo(28, 22);
    marks.moveTo(2, 8);
    marks.lineTo(22, 8);
    marks.lineTo(22, 28);
    p.drawPath(marks);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QPointF(15, 15), 2.4, 2.4);
}

// A folder with a sheet peeking out.
void folder(QPainter &p, const QColor &colour)
{
    p.setPen(stroke(colour));
    p.setBrush(Qt::NoBrush);
    QPainterPath back;
    back.moveTo(3, 25);
    back.lineTo(3, 6);
    back.lineTo(11, 6);
    back.lineTo(14, 9);
    back.lineTo(27, 9);
    back.lineTo(27, 25);
    back.closeSubpath();
    p.drawPath(back);
    p.drawLine(QPointF(3, 13), QPointF(27, 13));
    p.drawLine(QPointF(12, 19), QPointF(18, 19));
}

// A board on a stand with a play mark: the temporary classroom.
void classroomBoard(QPainter &p, const QColor &colour)
{
    p.setPen(stroke(colour));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(3, 4, 24, 17), 2, 2);
    p.drawLine(QPointF(15, 21), QPointF(15, 25));
    p.drawLine(QPointF(9, 26), QPointF(21, 26));
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    QPainterPath play;
    play.moveTo(12.5, 8.5);
    play.lineTo(19.5, 12.5);
    play.lineTo(12.5, 16.5);
    play.closeSubpath();
    p.drawPath(play);
}

// A bubble background: a rounded card whose corners stay inside the
// 20-point caps, so any stretch keeps them round.
bool bubble(
    const QString &folder, const QString &name, const QColor &fill, const QColor &border = QColor())
{
    QImage image(60, 50, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(border.isValid() ? QPen(border, 1) : Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(0.5, 0.5, 59, 49), 8, 8);
    p.end();
    return image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"), "PNG");
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <resources/images folder>\n", argv[0]);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    bool ok = true;
    const struct
    {
        const char *name;
        void (*draw)(QPainter &, const QColor &);
        QColor colour;
        int points;
    } buttons[] = {
        {"emotion_normal", smiley, kGrey, 24},
        {"emotionBtn_selected", smiley, kOrange, 24},
        {"emotionBtn", smiley, kLight, 24},
        {"chatScreenshotBtn", cropMarks, kGrey, 24},
        {"chatScreenshotBtn_selected", cropMarks, kOrange, 24},
        {"chatScreenShotGray", cropMarks, kLight, 24},
        {"chatsendFileBtn", folder, kGrey, 24},
        {"chatsendFileBtn_selected", folder, kOrange, 24},
        {"chatTempclass", classroomBoard, kGrey, 18},
        {"chatTempclass_selected", classroomBoard, kOrange, 18},
    };
    for (const auto &b : buttons)
        ok = saveDrawing(out, QString::fromLatin1(b.name), b.points, [&](QPainter &p) {
            b.draw(p, b.colour);
        }) && ok;

    ok = bubble(out, QStringLiteral("textBubble_me"), QColor(0xFF, 0xE8, 0xDE)) && ok;
    ok = bubble(out, QStringLiteral("textBubble_others"), Qt::white, QColor(0xE5, 0xE5, 0xEA))
        && ok;
    ok = bubble(out, QStringLiteral("tempClassBubble_me"), Qt::white, QColor(0xF8, 0xC4, 0xAE))
        && ok;
    ok = bubble(out, QStringLiteral("textBubbleInRoom_me"), kOrange) && ok;
    ok = bubble(out, QStringLiteral("textBubbleInRoom_others"), QColor(0x4A, 0x4E, 0x55)) && ok;
    return ok ? 0 : 1;
}

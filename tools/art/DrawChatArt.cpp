// Draws the chat list's and the picture preview's pictures into
// resources/images/: the file cards' icons by kind, the invitation card's
// logo, the broken-picture stand-in and the preview's buttons.
//
// Build and run by hand when a picture changes:
//   cmake --build build --target art_draw_chatart
//   QT_QPA_PLATFORM=offscreen build/tools/art/art_draw_chatart resources/images

#include "art/ArtCanvas.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

const QColor kOrange(248, 84, 21);
const QColor kInk(0x20, 0x20, 0x21);

// A sheet with a folded corner, a coloured band and the kind's word.
void fileSheet(QPainter &p, const QColor &colour, const QString &word)
{
    // The top right corner is cut from (19, 1) to (25, 7); the fold drawn later is the triangle
    // that fills the inner side of that cut.
    QPainterPath sheet;
    sheet.moveTo(5, 1);
    sheet.lineTo(19, 1);
    sheet.lineTo(25, 7);
    sheet.lineTo(25, 29);
    sheet.lineTo(5, 29);
    sheet.closeSubpath();
    p.setPen(QPen(colour.darker(115), 0.8));
    p.setBrush(QColor(0xFA, 0xFA, 0xFC));
    p.drawPath(sheet);
    p.setPen(Qt::NoPen);
    p.setBrush(colour.lighter(150));
    QPainterPath fold;
    fold.moveTo(19, 1);
    fold.lineTo(19, 7);
    fold.lineTo(25, 7);
    fold.closeSubpath();
    p.drawPath(fold);
    p.setBrush(colour);
    // The band starts at x = 3, two units outside the sheet's left edge, so it looks wrapped
    // around the sheet. The word is centred in the same rectangle, so move both together.
    p.drawRoundedRect(QRectF(3, 15, 20, 9), 1.5, 1.5);
    QFont font;
    // The size is in grid units and scales with the picture: 6 units on a 40-point icon come out 8
    // points high. Words of more than three UTF-16 units get the smaller size to fit the band.
    font.setPixelSize(word.size() > 3 ? 5 : 6);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(3, 15, 20, 9), Qt::AlignCenter, word);
}

// Both magnifiers share the ring, handle and horizontal bar, which alone reads as a minus; the
// plus only adds the vertical bar.
void magnifier(QPainter &p, bool plus)
{
    p.setPen(QPen(kInk, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(13, 13), 8.5, 8.5);
    // The handle starts about 9.2 units from the lens centre. The ring's stroke reaches out to
    // 9.7, so the two join without a gap.
    p.drawLine(QPointF(19.5, 19.5), QPointF(27, 27));
    p.drawLine(QPointF(9, 13), QPointF(17, 13));
    if (plus)
        p.drawLine(QPointF(13, 9), QPointF(13, 17));
}

void chevronButton(QPainter &p, bool next)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 110));
    p.drawEllipse(QRectF(1, 1, 28, 28));
    p.setPen(QPen(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath v;
    // The two directions are mirror images about x = 15: the open ends at 12.5 and 17.5, the tips
    // at 18.5 and 11.5. Change one pair and the other must follow.
    const double x = next ? 12.5 : 17.5;
    const double tip = next ? 18.5 : 11.5;
    v.moveTo(x, 8.5);
    v.lineTo(tip, 15);
    v.lineTo(x, 21.5);
    p.drawPath(v);
}

} // namespace

int main(int argc, char **argv)
{
    // Must exist before any drawing, since fonts and text need a running Qt GUI application.
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <resources/images folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // Turns false at the first failed save and stays false. Each save stands to the left of && ok,
    // so it still runs after an earlier failure and one bad file doesn't stop the rest.
    bool ok = true;
    // Each row gives a file name without its ending, the band's colour and the word on it. The
    // names are read as Latin-1, the words as UTF-8, so only the words may hold Chinese.
    const struct
    {
        const char *name;
        QColor colour;
        const char *word;
    } files[] = {
        {"chat-courseware", QColor(0xF8, 0x54, 0x15), "课件"},
        {"chat-mp3", QColor(0x8E, 0x5C, 0xE6), "MP3"},
        {"chat-mp4", QColor(0x2E, 0x8B, 0xF0), "MP4"},
        {"chat-pdf", QColor(0xE5, 0x3B, 0x3B), "PDF"},
        {"chat_ppt", QColor(0xF0, 0x8A, 0x24), "PPT"},
        {"chat-diagnose", QColor(0x1F, 0xB3, 0x8A), "诊断"},
        {"chat-diagnoseAnswer", QColor(0x17, 0x9C, 0xA8), "答案"},
        {"chat-homework", QColor(0x4C, 0xAF, 0x50), "作业"},
        {"chat-ufo", QColor(0x9A, 0x9C, 0xA6), "文件"},
    };
    for (const auto &f : files)
        ok = saveDrawing(folder, QString::fromLatin1(f.name), 40, [&](QPainter &p) {
            fileSheet(p, f.colour, QString::fromUtf8(f.word));
        }) && ok;

    // The invitation: a board with a play mark on an orange tile.
    ok = saveDrawing(folder, QStringLiteral("temClassMsglogo"), 40, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kOrange);
        p.drawRoundedRect(QRectF(1, 1, 28, 28), 7, 7);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(6, 7, 18, 12), 1.5, 1.5);
        // The post starts at the board's lower edge, 7 + 12 = 19, and ends at 23, just inside the
        // foot that begins at 22.5.
        p.drawRect(QRectF(14, 19, 2, 4));
        p.drawRoundedRect(QRectF(10, 22.5, 10, 1.8), 0.9, 0.9);
        p.setBrush(kOrange);
        QPainterPath play;
        // The triangle spans 9.8 to 16.2, so its middle at 13 is the board's middle too.
        play.moveTo(13, 9.8);
        play.lineTo(18.5, 13);
        play.lineTo(13, 16.2);
        play.closeSubpath();
        p.drawPath(play);
    }) && ok;

    // A picture that cannot be had: a frame, a hill and a crack.
    ok = saveRect(folder, QStringLiteral("msg_img_broken"), QSizeF(120, 90), [](QPainter &p) {
        // saveRect has no 30-unit grid, so these coordinates are points of the 120 x 90 picture.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xE5, 0xE5, 0xEA));
        p.drawRoundedRect(QRectF(0, 0, 120, 90), 6, 6);
        p.setPen(QPen(QColor(0xAD, 0xAD, 0xB3), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(34, 22, 52, 42), 4, 4);
        QPainterPath hill;
        hill.moveTo(38, 58);
        hill.lineTo(52, 42);
        hill.lineTo(62, 52);
        hill.lineTo(68, 46);
        hill.lineTo(82, 58);
        p.drawPath(hill);
        p.drawEllipse(QPointF(72, 32), 4, 4);
        // The crack is a line in the background's own colour, so it must come last to cut through
        // the frame and hill. It runs from 18 to 68, past the frame's edges at 22 and 64, to break
        // both sides.
        p.setPen(QPen(QColor(0xE5, 0xE5, 0xEA), 4));
        QPainterPath crack;
        crack.moveTo(58, 18);
        crack.lineTo(54, 34);
        crack.lineTo(62, 44);
        crack.lineTo(56, 68);
        p.drawPath(crack);
    }) && ok;

    // The preview's buttons.
    ok = saveDrawing(folder, QStringLiteral("imageOriginal"), 18, [](QPainter &p) {
        p.setPen(QPen(kInk, 2.2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(2, 4, 26, 22), 3, 3);
        QFont font;
        font.setPixelSize(12);
        font.setBold(true);
        p.setFont(font);
        // The text takes the pen left from the frame, so it has the same ink colour.
        p.drawText(QRectF(2, 4, 26, 22), Qt::AlignCenter, QStringLiteral("1:1"));
    }) && ok;
    ok = saveDrawing(folder, QStringLiteral("imageScaleUp"), 18, [](QPainter &p) {
        magnifier(p, true);
    }) && ok;
    ok = saveDrawing(folder, QStringLiteral("imageScaleDown"), 18, [](QPainter &p) {
        magnifier(p, false);
    }) && ok;
    ok = saveDrawing(folder, QStringLiteral("imageSpin"), 18, [](QPainter &p) {
        p.setPen(QPen(kInk, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Qt counts angles in sixteenths of a degree, and a negative span runs clockwise: from
        // twelve o'clock through 300 degrees to ten o'clock, leaving 60 degrees open.
        p.drawArc(QRectF(5, 5, 20, 20), 90 * 16, -300 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        QPainterPath head;
        head.moveTo(15, 1);
        head.lineTo(21, 5);
        head.lineTo(15, 9);
        head.closeSubpath();
        p.drawPath(head);
    }) && ok;
    ok = saveDrawing(folder, QStringLiteral("previewImagePrevious"), 36, [](QPainter &p) {
        chevronButton(p, false);
    }) && ok;
    ok = saveDrawing(folder, QStringLiteral("previewImageNext"), 36, [](QPainter &p) {
        chevronButton(p, true);
    }) && ok;
    // The exit status is 0 when all pictures were saved, 1 when a save failed and 2 when the
    // folder argument is missing.
    return ok ? 0 : 1;
}

// Draws the chat's 24 animated stickers and the list's "getMoreChatMsg"
// spinner as GIF files into resources/gifs/.
// Usage: art_draw_stickers <resources/gifs folder>

#include "art/GifWriter.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <cstdio>

namespace {

// A face with no case of its own in drawEyes or drawMouth takes the default there. Smile uses both
// defaults, while Wink, Cool and Love have their own eyes over the default smile.
enum class Face { Smile, Laugh, Wink, Sleepy, Surprised, Sad, Cool, Love };

// The image field is the stem of the GIF's file name, so it must be unique or a later sticker
// overwrites an earlier one. The word is UTF-8 text for the ribbon.
struct Sticker
{
    const char *image;
    const char *word;
    QColor colour;
    Face face;
};

const Sticker kStickers[] = {
    {"kvx-100", "100分", QColor(255, 196, 61), Face::Laugh},
    {"kvx-hate", "白眼", QColor(171, 190, 214), Face::Cool},
    {"kvx-emotion", "表情", QColor(255, 186, 120), Face::Smile},
    {"kvx-haha", "哈哈", QColor(255, 208, 77), Face::Laugh},
    {"kvx-hi", "嗨", QColor(133, 206, 255), Face::Wink},
    {"kvx-welcome", "欢迎", QColor(255, 160, 140), Face::Smile},
    {"kvx-takedown", "记下来", QColor(160, 214, 150), Face::Surprised},
    {"kvx-comeon", "加油", QColor(248, 120, 70), Face::Laugh},
    {"kvx-silent", "静静呆着", QColor(190, 190, 205), Face::Sleepy},
    {"kvx-example", "举个例子", QColor(140, 200, 230), Face::Wink},
    {"kvx-happy", "开心", QColor(255, 214, 90), Face::Laugh},
    {"kvx-tired", "困", QColor(180, 170, 220), Face::Sleepy},
    {"kvx-enen", "嗯嗯", QColor(150, 220, 190), Face::Smile},
    {"kvx-youAreGreat", "你好棒", QColor(255, 176, 66), Face::Love},
    {"kvx-needToBB", "欠教育", QColor(235, 110, 110), Face::Sad},
    {"kvx-sendFlower", "送你花", QColor(255, 150, 190), Face::Love},
    {"kvx-iLoveStudy", "我爱学习", QColor(120, 180, 255), Face::Love},
    {"kvx-thankyou", "谢谢", QColor(255, 190, 150), Face::Smile},
    {"kvx-thanksForYourHelp", "辛苦了", QColor(210, 180, 140), Face::Wink},
    {"kvx-doubt", "疑问", QColor(170, 200, 120), Face::Surprised},
    {"kvx-embrace", "拥抱", QColor(255, 170, 170), Face::Love},
    {"kvx-heartBreak", "扎心", QColor(200, 120, 160), Face::Sad},
    {"kvx-keyPoint", "重点来了", QColor(255, 140, 60), Face::Surprised},
    {"kvx-yesSir", "yes-sir", QColor(110, 170, 120), Face::Cool},
};

// Coordinates are relative to the face's centre, which stickerFrame has moved to the origin, so
// negative y lies above it.
void drawEyes(QPainter &p, Face face, double phase)
{
    const QColor ink(60, 50, 50);
    p.setPen(QPen(ink, 3.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(ink);
    // With 8 frames the phase rises in steps of 0.125, so only the last frame (0.875) blinks.
    // Frame 6 is at 0.75.
    const bool blink = phase > 0.8;
    switch (face) {
    case Face::Laugh:
    case Face::Love:
        if (face == Face::Love) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(230, 50, 80));
            for (const double x : {-14.0, 14.0}) {
                QPainterPath heart;
                // Each heart starts and ends at its lower tip. The two curves meet in the notch at
                // y = -18.
                heart.moveTo(x, -6);
                heart.cubicTo(x - 9, -14, x - 9, -24, x, -18);
                heart.cubicTo(x + 9, -24, x + 9, -14, x, -6);
                p.drawPath(heart);
            }
        } else {
            p.drawArc(QRectF(-20, -20, 12, 10), 0, 180 * 16);
            p.drawArc(QRectF(8, -20, 12, 10), 0, 180 * 16);
        }
        break;
    case Face::Wink:
        // One eye blinks like the others, and the second stays a closed line throughout.
        p.drawEllipse(QPointF(-14, -14), 3, blink ? 0.8 : 4);
        p.drawLine(QPointF(9, -14), QPointF(19, -14));
        break;
    case Face::Sleepy:
        p.drawLine(QPointF(-20, -13), QPointF(-8, -13));
        p.drawLine(QPointF(8, -13), QPointF(20, -13));
        break;
    case Face::Cool:
        // Only the outline is switched off. The dark brush set above still fills the two lenses.
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(-24, -20, 20, 11), 4, 4);
        p.drawRoundedRect(QRectF(4, -20, 20, 11), 4, 4);
        p.setPen(QPen(ink, 3));
        p.drawLine(QPointF(-4, -16), QPointF(4, -16));
        break;
    default:
        p.drawEllipse(QPointF(-14, -14), 3.5, blink ? 0.8 : 4.5);
        p.drawEllipse(QPointF(14, -14), 3.5, blink ? 0.8 : 4.5);
        break;
    }
}

void drawMouth(QPainter &p, Face face, double phase)
{
    const QColor ink(60, 50, 50);
    p.setPen(QPen(ink, 3.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Runs from 0 to 1 and back once per loop: 0.5 at frame 0, 1 at frame 2 and 0 at frame 6 of 8.
    const double open = 0.5 + 0.5 * std::sin(phase * 2 * M_PI);
    switch (face) {
    case Face::Laugh:
        p.setBrush(QColor(200, 60, 60));
        // The chord keeps the lower half of the ellipse and closes it with a flat lip. As open
        // goes from 0 to 1 the lip rises from y = 6 to 5 and the bottom drops from 16 to 18.
        p.drawChord(QRectF(-14, -4 - 4 * open, 28, 20 + 6 * open), 180 * 16, 180 * 16);
        break;
    case Face::Surprised:
        p.drawEllipse(QPointF(0, 8), 5 + 2 * open, 6 + 3 * open);
        break;
    case Face::Sad:
        // The arc spans 20 to 160 degrees, the top of the ellipse, which reads as a frown. The
        // default below takes 200 to 340 degrees, the bottom, for a smile.
        p.drawArc(QRectF(-12, 6, 24, 14), 20 * 16, 140 * 16);
        break;
    case Face::Sleepy:
        p.drawLine(QPointF(-6, 8), QPointF(6, 8));
        break;
    default:
        p.drawArc(QRectF(-14, -6, 28, 20), 200 * 16, 140 * 16);
        break;
    }
}

QImage stickerFrame(const Sticker &s, int frame, int frames)
{
    constexpr int kSize = 120;
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The phase stays below 1, so the last frame leads into frame 0 without showing the same pose
    // twice.
    const double phase = double(frame) / frames;
    const double bounce = std::sin(phase * 2 * M_PI);
    const double squash = 1.0 + 0.05 * bounce;
    p.save();
    // The absolute value gives two hops per loop, while the squash follows the signed sine. At
    // frame 2 of 8 the face is 6 up and 1.05 wide by 0.95 high; at frame 6 it is equally high but
    // 0.95 by 1.05.
    p.translate(kSize / 2.0, 48 - 6 * std::abs(bounce));
    p.scale(squash, 2.0 - squash);
    p.setPen(QPen(s.colour.darker(140), 3));
    p.setBrush(s.colour);
    p.drawEllipse(QPointF(0, 0), 36, 34);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 120, 120, 150));
    p.drawEllipse(QPointF(-22, 4), 6, 4);
    p.drawEllipse(QPointF(22, 4), 6, 4);
    drawEyes(p, s.face, phase);
    drawMouth(p, s.face, phase);
    // Dropping the hop and the squash here keeps the ribbon and its word still while the face
    // moves.
    p.restore();
    // The word on a ribbon below, as the sticker says it.
    const QRectF ribbon(8, 88, kSize - 16, 26);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawRoundedRect(ribbon, 13, 13);
    // If this family is not installed, Qt substitutes another font, and the words may look
    // different in the files.
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(16);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(248, 84, 21));
    p.drawText(ribbon, Qt::AlignCenter, QString::fromUtf8(s.word));
    return image;
}

// There are as many spokes as frames, so the brightest spoke moves on by one each frame and is
// back at the top when the loop restarts.
QImage spinnerFrame(int frame, int frames)
{
    constexpr int kSize = 60;
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(kSize / 2.0, kSize / 2.0);
    for (int i = 0; i < frames; ++i) {
        // Counts how many frames ago this spoke was the brightest. Adding frames first keeps the
        // remainder from going negative: frame 0 and spoke 1 of 12 give 11, not -1.
        const int age = (frame - i + frames) % frames;
        QColor c(160, 160, 170);
        // The alpha falls from 255 for the current spoke to 255 - 165 = 90 for the oldest of 12,
        // so none disappears.
        c.setAlpha(255 - age * 180 / frames);
        p.save();
        p.rotate(360.0 * i / frames);
        p.setPen(QPen(c, 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, -14), QPointF(0, -24));
        p.restore();
    }
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    // Fonts need the application object, so it has to exist before the first sticker's word is
    // drawn.
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <resources/gifs folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    constexpr int kFrames = 8;
    for (const Sticker &s : kStickers) {
        QList<QImage> frames;
        for (int i = 0; i < kFrames; ++i)
            frames.append(stickerFrame(s, i, kFrames));
        // The first failed file ends the run with exit code 1. Stickers already written stay in
        // the folder, and the spinner is not reached.
        if (!gifwriter::writeGif(folder + QStringLiteral("/%1.gif").arg(s.image), frames, 10))
            return 1;
    }
    QList<QImage> spinner;
    // The loop's count and the argument to spinnerFrame must agree, or the light would not
    // complete its circle.
    for (int i = 0; i < 12; ++i)
        spinner.append(spinnerFrame(i, 12));
    return gifwriter::writeGif(folder + QStringLiteral("/getMoreChatMsg.gif"), spinner, 8) ? 0 : 1;
}

// Draws the pictures of the profile tab and the layout settings into
// resources/images: the menu icons, the page background, the row chevron,
// the option marks and the four camera-side samples.
// Usage: art_draw_profile <resources/images folder>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <cstdio>
#include <functional>

namespace {
// This orange is the same value that mineBackImage repeats below with low alpha, so a change of
// accent has to be made in both places.
const QColor kAccent(248, 84, 21);
const QColor kGrey(0x99, 0x99, 0x99);

// A picture of w x h points drawn at twice that size.
bool save(const QString &folder, const QString &name, int w, int h,
    const std::function<void(QPainter &)> &draw)
{
    // The canvas holds twice as many pixels as points each way, so a 22 x 16 picture is saved as
    // 44 x 32 pixels.
    QImage image(w * 2, h * 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Set before the painter opens, because the painter takes its scale from the image's ratio.
    // The drawing code can then work in points.
    image.setDevicePixelRatio(2);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    p.end();
    // Nothing here creates the folder. If it does not exist, the save fails and main ends with
    // exit code 1.
    return image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"), "PNG");
}

// The sample of a classroom with the camera strip on one side.
void classroom(QPainter &p, char side)
{
    // Must match the 208 x 133 size that main passes to save. The panes keep 6 points from the
    // edge and from each other: on the left layout the strip ends at 50, the board runs from 56 to
    // 202, and 6 remain.
    const QRectF all(0, 0, 208, 133);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xee, 0xee, 0xee));
    p.drawRoundedRect(all, 6, 6);
    QRectF strip, board;
    switch (side) {
    case 'l':
        strip = QRectF(6, 6, 44, 121);
        board = QRectF(56, 6, 146, 121);
        break;
    case 'r':
        strip = QRectF(158, 6, 44, 121);
        board = QRectF(6, 6, 146, 121);
        break;
    case 't':
        strip = QRectF(6, 6, 196, 30);
        board = QRectF(6, 42, 196, 85);
        break;
    // Any letter other than l, r or t lands here. Main passes 'b' for the strip at the bottom.
    default:
        strip = QRectF(6, 97, 196, 30);
        board = QRectF(6, 6, 196, 85);
        break;
    }
    p.setBrush(Qt::white);
    p.drawRoundedRect(board, 4, 4);
    p.setPen(QPen(QColor(0xcc, 0xcc, 0xcc), 1.5));
    for (int i = 1; i <= 3; ++i) {
        // The lines sit at the quarters of the board's height. For a board 121 high starting at 6
        // they fall at 36.25, 66.5 and 96.75, and the first and third stop 20 points shorter on
        // the right.
        const double y = board.top() + board.height() * i / 4.0;
        p.drawLine(QPointF(board.left() + 14, y), QPointF(board.right() - 14 - 20 * (i % 2), y));
    }
    p.setPen(Qt::NoPen);
    // The direction is read from the strip's own shape, so a changed rectangle above carries its
    // tiles along.
    const bool vertical = strip.height() > strip.width();
    const int tiles = vertical ? 4 : 5;
    for (int i = 0; i < tiles; ++i) {
        // Taking one 3 point gap off before dividing leaves equal gaps at both ends. A 121 high
        // strip gives steps of (121 - 3) / 4 = 29.5 and tiles 26.5 high, so the last ends at 118.
        QRectF tile = vertical
            ? QRectF(strip.left() + 3, strip.top() + 3 + i * (strip.height() - 3) / tiles,
                strip.width() - 6, (strip.height() - 3) / tiles - 3)
            : QRectF(strip.left() + 3 + i * (strip.width() - 3) / tiles, strip.top() + 3,
                (strip.width() - 3) / tiles - 3, strip.height() - 6);
        p.setBrush(i == 0 ? kAccent : QColor(0x5a, 0x60, 0x6b));
        p.drawRoundedRect(tile, 2, 2);
        p.setBrush(QColor(255, 255, 255, 150));
        const QPointF c = tile.center();
        // The shorter side sets the size, so the dot fits both shapes: a 38 x 26.5 tile gives a
        // radius of 5.3.
        const double r = std::min(tile.width(), tile.height()) / 5;
        p.drawEllipse(c - QPointF(0, r / 2), r, r);
    }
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
    // The &= below does not short-circuit, so one failed picture does not keep the others from
    // being drawn, yet the exit code still reports it.
    bool ok = true;

    ok &= save(out, "mineInforLeft", 22, 16, [](QPainter &p) {
        p.setPen(QPen(kAccent, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(1, 1, 20, 14), 2, 2);
        p.setBrush(kAccent);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(7, 6.5), 2.2, 2.2);
        // Angles count in sixteenths of a degree, so this is the upper half of the circle:
        // shoulders with a flat edge at y = 12.5.
        p.drawPie(QRectF(3.5, 9, 7, 7), 0, 180 * 16);
        p.drawRect(QRectF(12.5, 5, 6, 1.6));
        p.drawRect(QRectF(12.5, 9, 5, 1.6));
    });
    ok &= save(out, "setting", 22, 16, [](QPainter &p) {
        p.translate(11, 8);
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        for (int i = 0; i < 8; ++i) {
            // Each tooth restores the painter, or the turns would add up. The teeth reach in to 4
            // points from the centre and the disc of radius 5 covers their ends, leaving no gap.
            p.save();
            p.rotate(45 * i);
            p.drawRect(QRectF(-1.3, -7.5, 2.6, 3.5));
            p.restore();
        }
        p.drawEllipse(QPointF(0, 0), 5, 5);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(0, 0), 2.2, 2.2);
    });
    ok &= save(out, "littleRight", 20, 20, [](QPainter &p) {
        p.setPen(QPen(kGrey, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(8, 5), QPointF(13, 10), QPointF(8, 15)}));
    });
    ok &= save(out, "ic_shezhi_weixuanzhong_normal", 14, 14, [](QPainter &p) {
        p.setPen(QPen(QColor(0xbb, 0xbb, 0xbb), 1.2));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(1, 1, 12, 12));
    });
    ok &= save(out, "ic_shezhi_xuanzhong", 14, 14, [](QPainter &p) {
        p.setPen(QPen(kAccent, 1.2));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(1, 1, 12, 12));
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawEllipse(QRectF(4, 4, 6, 6));
    });
    ok &= save(out, "mineBackImage", 600, 630, [](QPainter &p) {
        QLinearGradient g(0, 0, 600, 630);
        g.setColorAt(0, QColor(255, 244, 238));
        g.setColorAt(1, QColor(255, 250, 248));
        p.fillRect(QRectF(0, 0, 600, 630), g);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(248, 84, 21, 18));
        // The circle is larger than the corner it sits in (x starts at -120), and the image's edge
        // cuts off the rest.
        p.drawEllipse(QPointF(60, 560), 180, 180);
        p.setBrush(QColor(248, 84, 21, 12));
        p.drawEllipse(QPointF(560, 60), 140, 140);
    });
    const struct
    {
        const char *name;
        char side;
    } samples[] = {{"left", 'l'}, {"right", 'r'}, {"top", 't'}, {"bottom", 'b'}};
    // The space before the underscore belongs to the file name, as in "pic_shezhi_example
    // _left.png". Code that loads the picture has to spell it the same way.
    for (const auto &s : samples)
        ok &= save(out, QStringLiteral("pic_shezhi_example _") + QLatin1String(s.name), 208, 133,
            [&](QPainter &p) { classroom(p, s.side); });
    return ok ? 0 : 1;
}

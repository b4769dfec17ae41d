// Draws the roster's, hands-up's, lianmai's and rewards' pictures and sounds
// into resources/: the row icons, the microphone states, the raised hand,
// the lianmai header, the flying cups (GIF) and the lianmai ring and end
// tone (WAV). The trophy sound is written as sounds/trophy.wav; it is kept
// as MP3, made with
//   gst-launch-1.0 filesrc location=trophy.wav ! wavparse ! audioconvert \
//     ! lamemp3enc target=bitrate bitrate=64 ! id3v2mux ! filesink location=trophy.mp3
// and the WAV removed.

#include "art/ArtCanvas.h"
#include "art/GifWriter.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

const QColor kGold(0xFF, 0xC4, 0x12);
const QColor kOrange(0xF8, 0x54, 0x15);
const QColor kGreen(0x37, 0xCC, 0x93);
const QColor kGrey(0x8A, 0x8C, 0x90);
const QColor kRed(0xE0, 0x40, 0x40);

// WAV numbers are stored low byte first, so the bytes are split by hand and don't depend on the
// machine's order: 22050, or 0x5622, is written as 22 56.
void put16(QByteArray &b, quint16 v)
{
    b.append(char(v & 0xff));
    b.append(char(v >> 8));
}
void put32(QByteArray &b, quint32 v)
{
    put16(b, quint16(v & 0xffff));
    put16(b, quint16(v >> 16));
}

// Mono 16-bit PCM at 22050 Hz from a sample function of time.
bool writeWav(const QString &path, double seconds, const std::function<double(double)> &sample)
{
    constexpr int rate = 22050;
    // Rounds down to whole samples; 2.0 seconds give 44100 samples and 88200 bytes.
    const int frames = int(rate * seconds);
    QByteArray data;
    data.reserve(frames * 2);
    // Clamping comes before the conversion, so the result always fits 16 bits: 1.0 becomes 30000,
    // below the limit of 32767. A negative sample goes through qint16 first to keep its two's
    // complement bits for put16.
    for (int i = 0; i < frames; ++i)
        put16(data, quint16(qint16(std::clamp(sample(double(i) / rate), -1.0, 1.0) * 30000)));
    QByteArray wav("RIFF");
    // The RIFF size leaves out its own first 8 bytes: the 44-byte header less 8 is 36, plus the
    // samples.
    put32(wav, 36 + data.size());
    wav.append("WAVEfmt ");
    // The format block has 16 bytes: PCM, one channel, the sample rate, bytes per second (22050 *
    // 2), bytes per sample frame and bits per sample. A change to the channels or sample width
    // must change the last three together.
    put32(wav, 16);
    put16(wav, 1);
    put16(wav, 1);
    put32(wav, rate);
    put32(wav, rate * 2);
    put16(wav, 2);
    put16(wav, 16);
    wav.append("data");
    put32(wav, data.size());
    wav.append(data);
    QFile file(path);
    // Opening doesn't create missing folders, so the target folder must already exist; a short
    // write also counts as failure.
    return file.open(QIODevice::WriteOnly) && file.write(wav) == wav.size();
}

// A sine with its octave at a quarter of the strength, for a less plain sound. The sum can
// approach 1.25, so callers scale it down.
double tone(double f, double t)
{
    return std::sin(2 * M_PI * f * t) + 0.25 * std::sin(4 * M_PI * f * t);
}

// Two short double rings and a pause: 2 s that loop without a click.
double ring(double t)
{
    double v = 0;
    // The rings last from 0 to 0.35 and from 0.45 to 0.80 seconds; the rest is silence. Both ends
    // of the 2-second file are therefore at zero, which lets it loop.
    for (double start : {0.0, 0.45}) {
        const double u = t - start;
        if (u < 0 || u > 0.35)
            continue;
        // Fades in and out over 1/80 second, 12.5 ms, at each end of a ring. Without it the sound
        // would start and stop with a click.
        const double env = std::min(1.0, u * 80) * std::min(1.0, (0.35 - u) * 80);
        // The two notes are averaged, so a ring stays below 0.35 * 1.25, about 0.44, and is never
        // clamped.
        v += 0.35 * env * (tone(880, u) + tone(1108.7, u)) / 2;
    }
    return v;
}

// A falling pair of notes, fading.
double endTone(double t)
{
    const double f = t < 0.18 ? 659.3 : 493.9;
    // Time starts again at the second note, so its attack and decay begin afresh at 0.18 seconds.
    const double u = t < 0.18 ? t : t - 0.18;
    return 0.45 * std::exp(-u * 6) * std::min(1.0, u * 150) * tone(f, u);
}

// A rising bright arpeggio.
double fanfare(double t)
{
    const double notes[] = {523.3, 659.3, 784.0, 1046.5};
    double v = 0;
    for (int n = 0; n < 4; ++n) {
        // The notes start 0.12 seconds apart and ring on over each other. The decay keeps the sum
        // within bounds: when the fourth starts, the first is down to about 0.34 of its strength,
        // and the total stays below about 0.79.
        const double u = t - n * 0.12;
        if (u < 0)
            continue;
        v += 0.25 * std::exp(-u * 3) * std::min(1.0, u * 150) * tone(notes[n], u);
    }
    return v;
}

// shine runs from 0 to 1 and sets the highlight's opacity, at most 200 of 255; at 0 no highlight
// is drawn.
void drawCup(QPainter &p, const QColor &body, double shine)
{
    // A trophy on the 30-point grid.
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    QPainterPath bowl;
    bowl.moveTo(8, 5);
    bowl.lineTo(22, 5);
    bowl.cubicTo(22, 14, 19, 18, 15, 18);
    bowl.cubicTo(11, 18, 8, 14, 8, 5);
    p.drawPath(bowl);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(body, 1.8));
    // Spans run anticlockwise: from 90 degrees for the left half of an ellipse, from 270 for the
    // right half, so the handles curve away from the bowl.
    p.drawArc(QRectF(4, 6, 6, 7), 90 * 16, 180 * 16);
    p.drawArc(QRectF(20, 6, 6, 7), 270 * 16, 180 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawRect(QRectF(13.8, 18, 2.4, 4));
    p.drawRoundedRect(QRectF(10, 22, 10, 3), 1, 1);
    if (shine > 0) {
        QColor white(255, 255, 255, int(200 * shine));
        p.setBrush(white);
        p.drawEllipse(QPointF(11.5, 9), 1.4, 2.8);
    }
}

void drawHand(QPainter &p, const QColor &c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // The outer two fingers sit 2 units lower. The last one ends at 9 + 9.6 + 2.6 = 21.2, exactly
    // the palm's right edge, and all reach down into the palm so no gap shows.
    for (int i = 0; i < 4; ++i)
        p.drawRoundedRect(QRectF(9 + i * 3.2, 5 + (i == 0 || i == 3 ? 2 : 0), 2.6, 12), 1.3, 1.3);
    p.drawRoundedRect(QRectF(9, 13, 12.2, 11), 4, 4);
    QPainterPath thumb;
    thumb.moveTo(9, 17);
    thumb.lineTo(5.5, 12.5);
    thumb.lineTo(7.5, 11.5);
    thumb.lineTo(11, 15);
    p.drawPath(thumb);
}

// slashColor matters only when slash is set; the dot is always red.
void drawMic(QPainter &p, const QColor &c, bool slash, const QColor &slashColor, bool dot)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(11.5, 4, 7, 13), 3.5, 3.5);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(c, 1.8, Qt::SolidLine, Qt::RoundCap));
    // The lower half of a circle, holding the capsule from below. Its lowest point is y = 21,
    // where the stem starts.
    p.drawArc(QRectF(8, 7, 14, 14), 180 * 16, 180 * 16);
    p.drawLine(QPointF(15, 21), QPointF(15, 25));
    p.drawLine(QPointF(11, 25), QPointF(19, 25));
    if (slash) {
        // Drawn after the microphone so that it lies across it.
        p.setPen(QPen(slashColor, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(7, 5), QPointF(23, 24));
    }
    if (dot) {
        p.setPen(Qt::NoPen);
        p.setBrush(kRed);
        p.drawEllipse(QPointF(23, 7), 3, 3);
    }
}

// A GIF of the cup, 100 x 100 px, frames drawn by frame(p, i).
bool writeCupGif(const QString &path, int frames, const std::function<void(QPainter &, int)> &frame)
{
    QList<QImage> images;
    for (int i = 0; i < frames; ++i) {
        QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // Each frame gets its own painter, so a rotation or pen set in one frame doesn't carry
        // over to the next.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // Brings the 100 pixels to the 30-unit grid, so drawCup serves both the icons and the
        // GIFs.
        p.scale(100 / 30.0, 100 / 30.0);
        frame(p, i);
        p.end();
        images.append(image);
    }
    return gifwriter::writeGif(path, images, 8);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QString images = root + QStringLiteral("/images");
    bool ok = true;
    // Captures ok by reference and saves before testing it, so one failed icon is remembered but
    // doesn't stop the later ones.
    const auto icon = [&](const char *name, const std::function<void(QPainter &)> &draw) {
        ok = saveDrawing(images, QString::fromLatin1(name), 30, draw) && ok;
    };

    // Roster rows: stage (a person on a step), drawing right (a pen), the
    // slash of an absent member, the cup and the hand with their counts.
    const auto stage = [](const QColor &c) {
        // The colour is captured by value because the returned function outlives this call and its
        // reference parameter.
        return [c](QPainter &p) {
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawEllipse(QPointF(15, 8), 3.5, 3.5);
            p.drawRoundedRect(QRectF(10.5, 12.5, 9, 8), 3, 3);
            p.drawRect(QRectF(5, 22, 20, 3));
        };
    };
    icon("roster_stage", stage(kGreen));
    icon("roster_stage_disable", stage(kGrey));
    const auto pen = [](const QColor &c) {
        return [c](QPainter &p) {
            p.setPen(QPen(c, 3, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(8, 22), QPointF(21, 9));
            p.setPen(QPen(c, 1.5));
            p.drawLine(QPointF(6, 25), QPointF(24, 25));
        };
    };
    icon("roster_action", pen(kGreen));
    icon("roster_action_disable", pen(kGrey));
    icon("roster_slash", [](QPainter &p) {
        p.setPen(QPen(kGrey, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(15, 15), 9, 9);
        // The ends lie about 9.05 units from the centre, on the ring of radius 9, so the slash
        // just meets it.
        p.drawLine(QPointF(8.6, 21.4), QPointF(21.4, 8.6));
    });
    icon("roster_cup", [](QPainter &p) { drawCup(p, kGold, 1); });
    icon("cam_cup_normal", [](QPainter &p) { drawCup(p, kGold, 1); });
    icon("roster_handsup", [](QPainter &p) { drawHand(p, kGold); });
    icon("roster_handsup_disable", [](QPainter &p) { drawHand(p, kGrey); });
    icon("room_handup", [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x30, 0x31, 0x32));
        // The disc goes first, since the hand is painted on top of it.
        p.drawEllipse(QPointF(15, 15), 14, 14);
        drawHand(p, QColor(0xCC, 0xCC, 0xCC));
    });
    icon("cam_handsup", [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kOrange);
        p.drawEllipse(QPointF(15, 15), 14, 14);
        drawHand(p, Qt::white);
    });
    // Microphone states: on (white), on but off the stage (grey), muted by
    // the teacher (slashed), and the device off or failing (red dot).
    icon("ic_mc_mkf_normal", [](QPainter &p) { drawMic(p, Qt::white, false, kRed, false); });
    icon("ic_mc_mkf_normal_tx", [](QPainter &p) { drawMic(p, kGrey, false, kRed, false); });
    icon("ic_mc_mkf_jinyan", [](QPainter &p) { drawMic(p, Qt::white, true, kRed, false); });
    icon("ic_mc_mkf_jinyan_yichang", [](QPainter &p) { drawMic(p, Qt::white, true, kRed, true); });
    // The slash is grey like the microphone, so the dot is the only red left.
    icon("ic_mc_mkf_jinyanjinyongyichang_tx",
        [](QPainter &p) { drawMic(p, kGrey, true, kGrey, true); });
    icon("videoClose", [](QPainter &p) {
        p.setPen(QPen(QColor(0x99, 0x99, 0x99), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6, 6), QPointF(24, 24));
        p.drawLine(QPointF(24, 6), QPointF(6, 24));
    });
    // The lianmai dialog's header: a headset between two signal arcs.
    ok = saveRect(images, QStringLiteral("bg_lianmai"), QSizeF(298, 80), [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x3B, 0x3E, 0x44));
        p.drawRoundedRect(QRectF(0, 0, 298, 80), 6, 6);
        // The middle of the 298 x 80 header; the headset and arcs are placed from it, so a new
        // size needs a new centre.
        const QPointF c(149, 40);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kOrange, 5, Qt::SolidLine, Qt::RoundCap));
        // The headband: from 20 to 160 degrees, over the top.
        p.drawArc(QRectF(c.x() - 20, c.y() - 22, 40, 40), 20 * 16, 140 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(kOrange);
        p.drawRoundedRect(QRectF(c.x() - 24, c.y() - 2, 9, 18), 3, 3);
        p.drawRoundedRect(QRectF(c.x() + 15, c.y() - 2, 9, 18), 3, 3);
        p.setBrush(Qt::NoBrush);
        for (int i = 1; i <= 3; ++i) {
            p.setPen(QPen(QColor(0xD6, 0xC3, 0x98, 255 - i * 50), 3, Qt::SolidLine, Qt::RoundCap));
            // The radii are 42, 54 and 66, with opacity falling from 205 to 155 and 105. At 35
            // degrees the largest reaches about 38 points up and down, so with its stroke it just
            // fits the 40 on either side of the centre.
            const double r = 30 + i * 12;
            p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), -35 * 16, 70 * 16);
            p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 145 * 16, 70 * 16);
        }
    }) && ok;

    // The flying cups: a gold one shining, a grey one losing its colour.
    const QString gifs = root + QStringLiteral("/gifs");
    ok = writeCupGif(gifs + QStringLiteral("/cupGif.gif"), 12, [](QPainter &p, int i) {
        // One full sine wave over the 12 frames, so the last leads back into the first: 0 at frame
        // 0, 1 at frame 3, -1 at frame 9.
        const double phase = std::sin(i * M_PI / 6);
        p.setPen(Qt::NoPen);
        for (int s = 0; s < 4; ++s) {
            // The four sparks stand a quarter turn apart and move 15 degrees per frame. Twelve
            // frames make half a turn, which lands each spark on another's starting place, so the
            // loop has no jump.
            const double a = s * M_PI / 2 + i * M_PI / 12;
            p.setBrush(QColor(255, 240, 160, int(120 + 100 * std::abs(phase))));
            p.drawEllipse(QPointF(15 + 12 * std::cos(a), 14 + 12 * std::sin(a)), 1.2, 1.2);
        }
        // Maps the wave from -1..1 to the 0..1 that drawCup expects.
        drawCup(p, kGold, 0.5 + 0.5 * phase);
    }) && ok;
    ok = writeCupGif(gifs + QStringLiteral("/cupDecrease.gif"), 12, [](QPainter &p, int i) {
        // Dividing by 11, not 12, makes the last frame exactly 1, where all three channels reach
        // 0x80, a plain grey. A different frame count needs a different divisor.
        const double f = i / 11.0;
        const QColor c(int(kGold.red() + (0x80 - kGold.red()) * f),
            int(kGold.green() + (0x80 - kGold.green()) * f),
            int(kGold.blue() + (0x80 - kGold.blue()) * f));
        // Moves the grid's centre to the origin, turns, and moves back, so the cup sways about its
        // middle and not the picture's corner. The sway is up to 8 degrees either way, twice in 12
        // frames.
        p.translate(15, 15);
        p.rotate(8 * std::sin(i * M_PI / 3));
        p.translate(-15, -15);
        drawCup(p, c, 0);
    }) && ok;

    const QString sounds = root + QStringLiteral("/sounds");
    // The length must stay 2.0, as the pause after the second ring comes only from the file
    // running on.
    ok = writeWav(sounds + QStringLiteral("/lianmaiholdon.wav"), 2.0, ring) && ok;
    ok = writeWav(sounds + QStringLiteral("/lianmaiend.wav"), 0.8, endTone) && ok;
    ok = writeWav(sounds + QStringLiteral("/trophy.wav"), 1.4, fanfare) && ok;
    return ok ? 0 : 1;
}

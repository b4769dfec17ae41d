// Draws the device check's picture and sound into resources/: the
// "noCamera" placeholder (images/noCamera.png) and the speaker test's chime
// (sounds/chainNew.mov, a short WAV under the name the step opens).
// Usage: art_draw_devicecheckart <resources folder>

#include "art/ArtCanvas.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainterPath>
#include <QtEndian>
#include <cmath>
#include <cstdio>

namespace {

void put32(QByteArray &b, quint32 v)
{
    char bytes[4];
    qToLittleEndian(v, bytes);
    b.append(bytes, 4);
}
void put16(QByteArray &b, quint16 v)
{
    char bytes[2];
    qToLittleEndian(v, bytes);
    b.append(bytes, 2);
}

// Three falling bell notes, each fading out: 1.2 s, 22050 Hz, mono.
bool writeChime(const QString &path)
{
    constexpr int rate = 22050;
    constexpr double seconds = 1.2;
    const int frames = int(rate * seconds);
    const double notes[] = {1318.5, 1046.5, 784.0};
    QByteArray data;
    data.reserve(frames * 2);
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        double v = 0;
        for (int n = 0; n < 3; ++n) {
            const double start = n * 0.18;
            if (t < start)
                continue;
            const double u = t - start;
            const double envelope = std::exp(-u * 4.0) * std::min(1.0, u * 200.0);
            v += 0.3 * envelope
                * (std::sin(2 * M_PI * notes[n] * u) + 0.3 * std::sin(4 * M_PI * notes[n] * u));
        }
        put16(data, quint16(qint16(std::clamp(v, -1.0, 1.0) * 32000)));
    }
    QByteArray wav("RIFF");
    put32(wav, 36 + data.size());
    wav.append("WAVEfmt ");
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
    return file.open(QIODevice::WriteOnly) && file.write(wav) == wav.size();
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
    // A grey camera crossed out, on the black the step shows behind it.
    const bool picture = saveRect(root + QStringLiteral("/images"), QStringLiteral("noCamera"),
        QSizeF(120, 90), [](QPainter &p) {
            const QColor grey(0x80, 0x80, 0x80);
            p.setPen(Qt::NoPen);
            p.setBrush(grey);
            p.drawRoundedRect(QRectF(22, 28, 54, 36), 6, 6);
            QPainterPath lens;
            lens.moveTo(78, 46);
            lens.lineTo(98, 32);
            lens.lineTo(98, 60);
            lens.closeSubpath();
            p.drawPath(lens);
            p.setPen(QPen(QColor(0xF8, 0x54, 0x15), 5, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(20, 76), QPointF(100, 16));
        });
    const bool sound = writeChime(root + QStringLiteral("/sounds/chainNew.mov"));
    return picture && sound ? 0 : 1;
}

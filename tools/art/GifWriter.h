/*
 * Turns a list of images into one animated GIF, built whole in memory and then written to disk in
 * one go. writeGif goes over the frames twice: the first pass counts colours for the palette that
 * the frames share, the second turns pixels into palette indices and hands them to lzw, which
 * packs its codes through BitWriter. The palette must be complete before the first frame is
 * encoded, as it goes into the file's header and the pixel lookup searches it. The lookup's cache
 * also lasts across frames, so a colour is searched for once.
 */
#pragma once

// A small GIF89a writer for our animated pictures (Qt reads GIF but does not
// write it): one palette of the frames' most used colours, full frames, a
// transparent index for pixels under half opacity, endless looping.

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace gifwriter {

struct BitWriter
{
    QByteArray bytes;
    quint32 buffer = 0;
    int bits = 0;
    void put(int code, int size)
    {
        // Codes straddle bytes: after put(256, 9) the byte 0x00 is out and a single 1 bit waits;
        // put(5, 9) then adds 5 << 1 and sends 0x0b. A code must fit in its size, as nothing masks
        // the extra bits.
        buffer |= quint32(code) << bits;
        bits += size;
        while (bits >= 8) {
            bytes.append(char(buffer & 0xff));
            buffer >>= 8;
            bits -= 8;
        }
    }
    void flush()
    {
        if (bits > 0)
            bytes.append(char(buffer & 0xff));
        buffer = 0;
        bits = 0;
    }
};

// Variable-length LZW as GIF wants it (codes packed from the low bit).
inline QByteArray lzw(const QByteArray &indices, int minCodeSize)
{
    const int clear = 1 << minCodeSize;
    int codeSize = minCodeSize + 1;
    int maxCode = clear + 1;
    std::unordered_map<quint32, int> dict;
    BitWriter out;
    out.put(clear, codeSize);
    // The longest run already in the table, -1 before the first pixel. With 8-bit indices, four
    // pixels of index 7 give the codes 256, 7, 258, 7, 256, 257: the pair 7 7 becomes entry 258
    // and is used at once.
    int cur = -1;
    for (const char c : indices) {
        const int index = quint8(c);
        if (cur < 0) {
            cur = index;
            continue;
        }
        const quint32 key = (quint32(cur) << 8) | quint32(index);
        const auto found = dict.find(key);
        if (found != dict.end()) {
            cur = found->second;
            continue;
        }
        out.put(cur, codeSize);
        dict[key] = ++maxCode;
        // A decoder builds its table one entry behind, so the width goes from 9 to 10 bits when
        // entry 512 is added here, not 511.
        if (maxCode >= (1 << codeSize))
            ++codeSize;
        // 4095 is the last code that 12 bits can hold; the clear code makes both sides start the
        // table and the width again.
        if (maxCode == 4095) {
            out.put(clear, codeSize);
            dict.clear();
            codeSize = minCodeSize + 1;
            maxCode = clear + 1;
        }
        cur = index;
    }
    if (cur >= 0)
        out.put(cur, codeSize);
    out.put(clear, codeSize);
    out.put(clear + 1, minCodeSize + 1);
    out.flush();
    return out.bytes;
}

inline void putShort(QByteArray &out, int value)
{
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

// Writes `frames` (all the first frame's size) shown `delayCs` hundredths
// of a second each.
inline bool writeGif(const QString &path, const QList<QImage> &frames, int delayCs)
{
    if (frames.isEmpty())
        return false;
    const QSize size = frames.first().size();
    QList<QImage> argb;
    // Gives the loops below 32-bit QRgb lines whose colours are not multiplied by alpha.
    for (const QImage &frame : frames)
        argb.append(frame.convertToFormat(QImage::Format_ARGB32));

    // The palette: index 0 is transparent, then the 255 most used colours
    // (5 bits a channel when counting, so blends share entries).
    QHash<quint32, int> counts;
    for (const QImage &frame : argb)
        for (int y = 0; y < size.height(); ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
            for (int x = 0; x < size.width(); ++x)
                if (qAlpha(line[x]) >= 128)
                    ++counts[line[x] & 0xf8f8f8];
        }
    QList<std::pair<int, quint32>> ranked;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        ranked.append({it.value(), it.key()});
    // Equal counts are ordered by colour, since QHash's own order may change from run to run and
    // the file would change with it.
    std::sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    QList<QRgb> palette {0};
    for (const auto &entry : ranked) {
        if (palette.size() == 256)
            break;
        const quint32 c = entry.second;
        // Copies each channel's top three bits into the three that the mask cleared, so 0xf8
        // becomes 0xff and white stays white.
        palette.append(c | ((c >> 5) & 0x070707));
    }
    while (palette.size() < 256)
        palette.append(0);
    QHash<quint32, quint8> nearest;
    const auto indexOf = [&](QRgb pixel) -> quint8 {
        if (qAlpha(pixel) < 128)
            return 0;
        const quint32 key = pixel & 0xffffff;
        const auto found = nearest.constFind(key);
        if (found != nearest.constEnd())
            return found.value();
        int best = 1;
        int bestDistance = INT32_MAX;
        // Starts at 1: entry 0 is the transparent one and must not be chosen for an opaque pixel,
        // even a black one.
        for (int i = 1; i < palette.size(); ++i) {
            const int dr = qRed(pixel) - qRed(palette[i]);
            const int dg = qGreen(pixel) - qGreen(palette[i]);
            const int db = qBlue(pixel) - qBlue(palette[i]);
            const int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        nearest.insert(key, quint8(best));
        return quint8(best);
    };

    QByteArray out("GIF89a");
    putShort(out, size.width());
    putShort(out, size.height());
    out.append(char(0xf7)); // global table of 256 entries
    out.append(char(0)); // background index
    out.append(char(0)); // square pixels
    for (const QRgb c : palette) {
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    // Loop forever.
    out.append("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (const QImage &frame : argb) {
        // Each frame is whole: clear to the background before the next.
        out.append("\x21\xf9\x04", 3);
        out.append(char((2 << 2) | 1));
        putShort(out, delayCs);
        out.append(char(0)); // transparent index
        out.append(char(0));
        out.append(char(0x2c));
        putShort(out, 0);
        putShort(out, 0);
        putShort(out, size.width());
        putShort(out, size.height());
        out.append(char(0)); // no local table, not interlaced
        QByteArray indices;
        indices.reserve(size.width() * size.height());
        for (int y = 0; y < size.height(); ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
            for (int x = 0; x < size.width(); ++x)
                indices.append(char(indexOf(line[x])));
        }
        out.append(char(8));
        const QByteArray data = lzw(indices, 8);
        // The data goes out in blocks of at most 255 bytes, each after its length, so 600 bytes
        // become 255, 255 and 90; the zero after the loop ends the list.
        for (qsizetype at = 0; at < data.size(); at += 255) {
            const qsizetype n = std::min<qsizetype>(255, data.size() - at);
            out.append(char(n));
            out.append(data.mid(at, n));
        }
        out.append(char(0));
    }
    out.append(char(0x3b));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}

} // namespace gifwriter

// Pictures read for the teacher: every kind read, scaled as it is read, and
// each file that cannot be read told for what it is.

#include "app/helpers/PictureDecoder.h"
#include "app/helpers/LargePngReader.h"

#include "DrawnPng.h"
#include "PoolGate.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <array>

namespace {

quint32 crc32(const QByteArray &bytes)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t {};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xffffffffu;
    for (const char b : bytes)
        c = table[(c ^ quint8(b)) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

QByteArray be32(quint32 v)
{
    QByteArray out(4, '\0');
    qToBigEndian(v, out.data());
    return out;
}

QByteArray chunk(const char *type, const QByteArray &data)
{
    const QByteArray body = QByteArray(type) + data;
    return be32(quint32(data.size())) + body + be32(crc32(body));
}

// A PNG written by hand: any header, and rows as given (each with its
// filter byte), so files Qt would never write can be made.
struct PngSpec
{
    quint32 width;
    quint32 height;
    quint8 depth;
    quint8 colourType; // 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
    bool interlaced = false;
    QByteArray palette; // RGB triplets
    QByteArray rows; // the filtered rows; made of zeros when empty
};

QByteArray handMadePng(const PngSpec &s)
{
    QByteArray ihdr = be32(s.width) + be32(s.height);
    ihdr.append(char(s.depth));
    ihdr.append(char(s.colourType));
    ihdr.append('\0');
    ihdr.append('\0');
    ihdr.append(char(s.interlaced ? 1 : 0));
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png += chunk("IHDR", ihdr);
    if (!s.palette.isEmpty())
        png += chunk("PLTE", s.palette);
    QByteArray raw = s.rows;
    if (raw.isEmpty()) {
        const int channels = s.colourType == 2 ? 3
            : s.colourType == 4                ? 2
            : s.colourType == 6                ? 4
                                               : 1;
        const qint64 rowBytes = (qint64(s.width) * channels * s.depth + 7) / 8 + 1;
        raw = QByteArray(rowBytes * s.height, '\0');
    }
    // qCompress puts the length before the zlib stream.
    png += chunk("IDAT", qCompress(raw, 9).mid(4));
    png += chunk("IEND", {});
    return png;
}

// A header alone declaring a picture, with a few bytes of rows.
QByteArray declaring(quint32 w, quint32 h, quint8 depth, quint8 colourType, bool interlaced)
{
    return handMadePng({w, h, depth, colourType, interlaced, {}, QByteArray(16, '\0')});
}

QByteArray encoded(const QImage &image, const char *format = "PNG")
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The rows of a 9 × 9 grey picture, 8 bits, interlaced (Adam7): row y is
// all y * 20.
QByteArray adam7Rows()
{
    const int passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4},
        {1, 0, 2, 2}, {0, 1, 1, 2}}; // x0, y0, dx, dy
    QByteArray rows;
    for (const auto &p : passes) {
        const int cols = (9 - p[0] + p[2] - 1) / p[2];
        for (int y = p[1]; y < 9; y += p[3]) {
            rows.append('\0');
            for (int i = 0; i < cols; ++i)
                rows.append(char(y * 20));
        }
    }
    return rows;
}

} // namespace

// Bad and unusual PNGs: each is read right or told, and none is read past
// the bound it declares.
TEST(PictureDecoder, BadAndUnusualPngsAreToldOrReadWithinTheBound)
{
    using PictureDecoder::Refusal;
    QImage rgb(300, 200, QImage::Format_RGB32);
    rgb.fill(QColor(200, 40, 10));
    const QByteArray whole = encoded(rgb);
    QImage indexed(64, 64, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(10, 200, 30), qRgb(0, 0, 0)});
    indexed.fill(0);
    QImage grey16(120, 80, QImage::Format_Grayscale16);
    grey16.fill(QColor(128, 128, 128));
    QImage greyAlpha(50, 50, QImage::Format_ARGB32);
    greyAlpha.fill(QColor(90, 90, 90, 128));

    struct Row
    {
        const char *what;
        QByteArray bytes;
        int maxSide;
        Refusal refusal;
        QSize size; // of the picture read
        QColor centre; // its colour there, when read
    };
    const Row rows[] = {
        {"truncated in its rows", whole.left(whole.size() / 2), 0, Refusal::unreadable, {}, {}},
        {"truncated, read row by row", whole.left(whole.size() / 2), 100, Refusal::unreadable, {},
            {}},
        {"signature only", QByteArray("\x89PNG\r\n\x1a\n", 8), 0, Refusal::unreadable, {}, {}},
        {"empty", QByteArray(), 0, Refusal::unreadable, {}, {}},
        {"not a picture", QByteArray("GIF? no."), 0, Refusal::unreadable, {}, {}},
        {"a bad checksum",
            [&] {
                QByteArray b = whole;
                b[30] = char(b[30] ^ 0x55); // inside IHDR's CRC
                return b;
            }(),
            100, Refusal::unreadable, {}, {}},
        {"palette", encoded(indexed), 0, Refusal::none, {64, 64}, QColor(10, 200, 30)},
        {"palette, scaled", encoded(indexed), 16, Refusal::none, {16, 16}, QColor(10, 200, 30)},
        {"grey at 16 bits, scaled", encoded(grey16), 60, Refusal::none, {60, 40},
            QColor(128, 128, 128)},
        {"RGB, scaled", whole, 150, Refusal::none, {150, 100}, QColor(200, 40, 10)},
        {"interlaced, scaled", handMadePng({9, 9, 8, 0, true, {}, adam7Rows()}), 3, Refusal::none,
            {3, 3}, QColor(80, 80, 80)},
        // A few hundred bytes declaring 80 MP: refused before anything is
        // made for it.
        {"declares past the bound", declaring(10000, 8000, 16, 6, false), 4096, Refusal::tooLarge,
            {}, {}},
        // Declares a large picture but holds a few rows: told, however
        // small the picture asked for.
        {"declares 40 MP, holds a row", declaring(8000, 5000, 8, 2, false), 512,
            Refusal::unreadable, {}, {}},
        // One row longer than any picture: refused before a row is made.
        {"one endless row", declaring(3000000, 1, 8, 2, false), 1024, Refusal::unreadable, {}, {}},
        {"interlaced past what is read whole", declaring(9000, 6000, 8, 2, true), 1024,
            Refusal::tooLarge, {}, {}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        const PictureDecoder::Decoded d = PictureDecoder::decodeBytes(r.bytes, r.maxSide);
        EXPECT_EQ(d.refusal, r.refusal);
        EXPECT_EQ(d.ok(), r.refusal == Refusal::none);
        if (!r.size.isValid())
            continue;
        EXPECT_EQ(d.image.size(), r.size);
        if (!d.image.isNull()) {
            const QColor c = d.image.pixelColor(d.image.width() / 2, d.image.height() / 2);
            EXPECT_NEAR(c.red(), r.centre.red(), 2);
            EXPECT_NEAR(c.green(), r.centre.green(), 2);
            EXPECT_NEAR(c.blue(), r.centre.blue(), 2);
        }
    }
    // A grey picture with alpha keeps both, read row by row.
    const LargePngReader::Result half
        = LargePngReader::read(encoded(greyAlpha.convertToFormat(QImage::Format_RGBA8888)),
            PictureDecoder::kMaxLargePixels, 25, PictureDecoder::kMaxPicturePixels);
    ASSERT_EQ(half.outcome, LargePngReader::Outcome::read);
    EXPECT_EQ(half.image.size(), QSize(25, 25));
    EXPECT_NEAR(half.image.pixelColor(12, 12).alpha(), 128, 2);
    // Rows of an interlaced file land where they belong.
    const LargePngReader::Result adam7
        = LargePngReader::read(handMadePng({9, 9, 8, 0, true, {}, adam7Rows()}),
            PictureDecoder::kMaxLargePixels, 0, PictureDecoder::kMaxPicturePixels);
    ASSERT_EQ(adam7.outcome, LargePngReader::Outcome::read);
    for (int y = 0; y < 9; ++y)
        EXPECT_EQ(adam7.image.pixelColor(4, y).red(), y * 20) << y;
}

// A photo of 16 bits a channel, 5000 × 3500: read row by row at the size
// asked, never whole.
TEST(PictureDecoder, DeepPhotosAreReadScaled)
{
    const PictureDecoder::Decoded d = PictureDecoder::decodeBytes(deepPhotoPng(), 1000);
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(d.image.size(), QSize(1000, 700));
    EXPECT_EQ(d.image.pixelColor(500, 350), QColor(30, 140, 220));
    // With no side asked, at most the bound.
    const PictureDecoder::Decoded all = PictureDecoder::decodeBytes(deepPhotoPng());
    ASSERT_TRUE(all.ok());
    EXPECT_EQ(all.image.size(), QSize(5000, 3500));
}

// What the teacher is told of each refusal.
TEST(PictureDecoder, RefusalsAreWordedForWhatTheyAre)
{
    using PictureDecoder::Refusal;
    EXPECT_EQ(PictureDecoder::refusalText(Refusal::unreadable, QStringLiteral("a.png")),
        QStringLiteral("无法作为图片读取：a.png"));
    EXPECT_EQ(PictureDecoder::refusalText(Refusal::tooLarge, QStringLiteral("a.png")),
        QStringLiteral("图片太大，无法读取：a.png"));
    EXPECT_EQ(PictureDecoder::refusalText(Refusal::missing, QStringLiteral("a.png")),
        QStringLiteral("找不到图片：a.png"));
    EXPECT_EQ(
        PictureDecoder::decodeFile(QStringLiteral("/nonexistent/a.png")).refusal, Refusal::missing);
}

// Each reader reads on a thread of its own: a picture one reader waits for
// (a chat's large photo still decoding) holds no other reader's, and a
// reader's own pictures still come back in the order asked.
TEST(PictureDecoder, AReaderWaitingForItsPictureHoldsNoOtherReader)
{
    using PictureDecoder::Reader;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("p.png"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(drawnPng(QSize(40, 20), Qt::red));
    }
    const Reader readers[] = {Reader::chat, Reader::board, Reader::homework, Reader::avatar};
    QObject context;
    for (const Reader held : readers) {
        SCOPED_TRACE(int(held));
        std::vector<int> heldAnswers;
        {
            PoolGate gate(PictureDecoder::pool(held));
            for (int i = 0; i < 2; ++i) {
                PictureDecoder::readFile(
                    held, &context, path, 0, [&heldAnswers, i](const QImage &image) {
                        EXPECT_EQ(image.size(), QSize(40, 20));
                        heldAnswers.push_back(i);
                    });
            }
            for (const Reader other : readers) {
                if (other == held)
                    continue;
                SCOPED_TRACE(int(other));
                bool answered = false;
                PictureDecoder::decodeFile(other, &context, path, 0,
                    [&answered](const PictureDecoder::Decoded &d) { answered = d.ok(); });
                EXPECT_TRUE(waitUntil([&] { return answered; }));
            }
            EXPECT_TRUE(heldAnswers.empty());
        }
        EXPECT_TRUE(waitUntil([&] { return heldAnswers.size() == 2; }));
        EXPECT_EQ(heldAnswers, (std::vector<int> {0, 1}));
    }
}

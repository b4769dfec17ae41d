#include "whiteboard/StripPngWriter.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {
// A device that takes the first bytes, then refuses.
class FullDisk : public QIODevice
{
public:
    explicit FullDisk(qint64 room)
        : m_room(room)
    {
        open(QIODevice::WriteOnly);
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 size) override
    {
        if (size > m_room) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        m_room -= size;
        return size;
    }

private:
    qint64 m_room;
};

QImage randomPicture(int width, int height)
{
    QRandomGenerator rng(5);
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, rng.generate() & (y % 3 == 0 ? 0x00ffffffu : 0xffffffffu));
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
} // namespace

// Rows handed over strip by strip, the last one short, read back as the
// picture they came from, transparent and half-transparent pixels included.
TEST(StripPngWriterTest, StripsReadBackAsThePictureTheyCameFrom)
{
    const QImage picture = randomPicture(37, 300);
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    StripPngWriter png(file, picture.width(), picture.height());
    QImage strip(picture.width() + 3, 64, QImage::Format_ARGB32_Premultiplied);
    for (int top = 0; top < picture.height(); top += strip.height()) {
        const int rows = std::min(strip.height(), picture.height() - top);
        strip.fill(Qt::green); // what a strip held before is not written
        for (int y = 0; y < rows; ++y)
            memcpy(strip.scanLine(y), picture.constScanLine(top + y), size_t(picture.width()) * 4);
        ASSERT_TRUE(png.addRows(strip, rows));
    }
    ASSERT_TRUE(png.finish()) << png.errorString().toStdString();
    const QImage read = QImage::fromData(file.data(), "png");
    ASSERT_EQ(read.size(), picture.size());
    // Compared as painted: straight colours of faint pixels may round either way.
    EXPECT_EQ(read.convertToFormat(QImage::Format_ARGB32_Premultiplied), picture);
}

// A write that fails, or rows that do not make the picture, are told.
TEST(StripPngWriterTest, AFailedWriteOrMissingRowsAreTold)
{
    const QImage picture = randomPicture(200, 200);
    {
        FullDisk disk(4000);
        StripPngWriter png(disk, 200, 200);
        bool added = true;
        for (int top = 0; top < 200 && added; top += 50)
            added = png.addRows(picture.copy(0, top, 200, 50), 50);
        EXPECT_FALSE(added && png.finish());
        EXPECT_EQ(png.errorString(), QStringLiteral("No space left on device"));
    }
    {
        QBuffer file;
        file.open(QIODevice::WriteOnly);
        StripPngWriter png(file, 200, 200);
        ASSERT_TRUE(png.addRows(picture, 150));
        EXPECT_FALSE(png.addRows(picture, 60)); // past its height
        EXPECT_FALSE(png.finish());
        EXPECT_FALSE(png.errorString().isEmpty());
    }
}

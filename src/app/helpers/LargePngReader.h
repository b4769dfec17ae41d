#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// Reads a PNG row by row, scaled as it is read, at 8 bits a channel: a
// photo of tens of megapixels (16-bit ones too, which Qt's reader refuses)
// never takes more memory than the picture it ends as and a few rows. What
// the file declares is checked before anything is read.
//
// Any thread.
namespace LargePngReader {

enum class Outcome {
    read,
    unreadable, // no PNG, a broken or truncated one
    tooLarge, // declares more pixels than allowed
};

struct Result
{
    QImage image; // RGBA, 8 bits a channel; null unless read
    Outcome outcome = Outcome::unreadable;
};

// The picture, at most maxSide pixels on a side when maxSide > 0 and at most
// maxOutPixels pixels, from a file declaring at most maxPixels pixels.
// An interlaced file is only read when its whole fits in maxOutPixels.
Result read(const QByteArray &bytes, qint64 maxPixels, int maxSide, qint64 maxOutPixels);

// The older call: the whole picture, or null when the bytes are no readable
// PNG or it has more than maxPixels pixels.
QImage read(const QByteArray &bytes, qint64 maxPixels);

} // namespace LargePngReader

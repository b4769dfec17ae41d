#pragma once

#include <QByteArray>
#include <QImage>

// Reads a PNG that Qt's reader refuses for the memory one decode may take
// (a 16-bit photo of a few thousand pixels a side goes past it): straight
// into a picture of its own at 8 bits a channel, which is what the board
// shows anyway.
//
// Any thread.
namespace LargePngReader {

// The picture, or null when the bytes are no readable PNG or it has more
// than maxPixels pixels.
QImage read(const QByteArray &bytes, qint64 maxPixels);

} // namespace LargePngReader

#pragma once

// Plain pictures' PNG bytes, for tests that upload, download, paste or show one.

#include "classroom-service/StandInHttpServer.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRandomGenerator>
#include <QSize>

inline QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline QByteArray drawnPng(QSize size, QColor colour = Qt::darkCyan)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return pngBytes(image);
}

inline QByteArray drawnPng(int w, int h)
{
    return drawnPng(QSize(w, h));
}

// A stand-in's answer carrying such a picture, later by delayMs.
inline StandInReply pngReply(QSize size, QColor colour, int delayMs = 0)
{
    StandInReply reply;
    reply.contentType = "image/png";
    reply.body = drawnPng(size, colour);
    reply.delayMs = delayMs;
    return reply;
}

// A photo as a camera or an editor saves it at 16 bits a channel, 5000 ×
// 3500 pixels: more memory once read whole than Qt's reader allows one
// picture. Made once per test program.
inline const QByteArray &deepPhotoPng()
{
    static const QByteArray bytes = [] {
        QImage image(5000, 3500, QImage::Format_RGBX64);
        image.fill(QColor(30, 140, 220));
        return pngBytes(image);
    }();
    return bytes;
}

// A detailed photo as noise, which no encoder makes small: opaque in every
// pixel but kept with an alpha channel (as many editors save one), or with
// some pixels see-through.
inline QImage noisePicture(QSize size, bool seeThrough = false)
{
    QImage image(size, QImage::Format_ARGB32);
    QRandomGenerator random(size.width() * 31 + size.height());
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<quint32 *>(image.scanLine(y));
        random.fillRange(row, image.width());
        for (int x = 0; x < image.width(); ++x)
            row[x] = seeThrough && (x + y) % 7 == 0 ? row[x] & 0x00ffffff : row[x] | 0xff000000;
    }
    return image;
}

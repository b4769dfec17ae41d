#pragma once

// A plain picture's PNG bytes, for tests that upload, download or show one.

#include <QBuffer>
#include <QByteArray>
#include <QImage>

inline QByteArray drawnPng(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

#pragma once

// Plain pictures' PNG bytes, for tests that upload, download, paste or show one.

#include "classroom-service/StandInHttpServer.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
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

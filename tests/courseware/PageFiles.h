/*
 * Draws PDFs in memory and writes given bytes to a temporary folder, returning local file URLs.
 */
#pragma once

#include "DrawnPng.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QUrl>

// Small documents on disk for the page windows to load.
inline QByteArray drawnPdf(int pages)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A5));
    writer.setResolution(72);
    QPainter p(&writer);
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        p.fillRect(QRect(20, 20, 100 + 20 * i, 100), QColor::fromHsv(40 * i, 255, 200));
        p.drawText(QPoint(40, 200), QStringLiteral("Page %1").arg(i + 1));
    }
    // Ending the painter completes the PDF; until then the buffer holds an unfinished document.
    p.end();
    return buffer.data();
}

struct PageFiles
{
    // Removed with its files when this object goes, so the URLs must not outlive it.
    QTemporaryDir dir;
    QUrl write(const QString &name, const QByteArray &bytes)
    {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        // f closes on return, flushing the bytes before the caller has the URL.
        return QUrl::fromLocalFile(f.fileName());
    }
};

#pragma once

// What a clipboard holds of a picture: its PNG, else its bytes in another
// picture format, else (copied in this program) the picture itself. Only
// taken here; decoding is the caller's, away from the window.

#include <QByteArray>
#include <QImage>

class QMimeData;

struct ClipboardSource
{
    QByteArray png;
    QByteArray other;
    QImage image;
    // A picture was offered, though perhaps with no bytes at all.
    bool offered = false;
    bool empty() const { return png.isEmpty() && other.isEmpty() && image.isNull(); }
    // The picture's own bytes, PNG or other; empty when it has none.
    QByteArray bytes() const { return png.isEmpty() ? other : png; }
};

// Main thread.
ClipboardSource clipboardPicture(const QMimeData *data);

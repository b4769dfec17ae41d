#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

class QMovie;
class QWidget;

// The stickers' animations: one QMovie per sticker, shared by every list
// and picker that paints it. A view that paints a frame is repainted when
// the next frame comes; a sticker no view painted since its last frame
// pauses until one paints it again.
//
// Main thread.
class StickerMovies : public QObject
{
    Q_OBJECT
public:
    static StickerMovies &shared();

    // The current frame of ":/gifs/<baseName>.gif" (null when there is no
    // such picture); `repaint` gets an update at the next frame.
    QImage frame(const QString &baseName, QWidget *repaint);
    // The sticker's movie, or none.
    QMovie *movie(const QString &baseName);

private:
    StickerMovies() = default;
    struct Entry
    {
        QMovie *movie = nullptr;
        QList<QPointer<QWidget>> views;
    };
    QHash<QString, Entry> m_entries;
};

/*
 * Keeps one movie per sticker name and repaints only widgets that drew its latest frame. Painting
 * calls frame, which registers the widget and resumes a paused movie. The next frameChanged
 * empties the list and updates those widgets, which register again by painting; if the list was
 * already empty, the movie pauses.
 */
#include "messaging/stickers/StickerMovies.h"

#include <QFile>
#include <QMovie>
#include <QWidget>
#include <utility>

StickerMovies &StickerMovies::shared()
{
    // Never deleted, so no movie is torn down after the application object has gone.
    static StickerMovies *instance = new StickerMovies;
    return *instance;
}

QMovie *StickerMovies::movie(const QString &baseName)
{
    const auto found = m_entries.constFind(baseName);
    if (found != m_entries.constEnd())
        return found->movie;
    const QString path = QStringLiteral(":/gifs/%1.gif").arg(baseName);
    // Null is stored as well, so a name without a usable picture is looked up once.
    QMovie *m = QFile::exists(path) ? new QMovie(path, QByteArray(), this) : nullptr;
    if (m && !m->isValid()) {
        delete m;
        m = nullptr;
    }
    // Known before it starts: starting shows the first frame at once.
    m_entries.insert(baseName, Entry {m, {}});
    if (m) {
        m->setCacheMode(QMovie::CacheAll);
        connect(m, &QMovie::frameChanged, this, [this, baseName, m] {
            Entry &e = m_entries[baseName];
            const QList<QPointer<QWidget>> views = std::exchange(e.views, {});
            if (views.isEmpty()) {
                m->setPaused(true);
                return;
            }
            for (const QPointer<QWidget> &view : views)
                if (view)
                    view->update();
        });
        m->start();
    }
    return m;
}

QImage StickerMovies::frame(const QString &baseName, QWidget *repaint)
{
    QMovie *m = movie(baseName);
    if (!m)
        return {};
    // Fetched only after movie(), whose insert can move the hash's entries and invalidate an
    // earlier reference.
    Entry &entry = m_entries[baseName];
    if (repaint) {
        bool known = false;
        for (const QPointer<QWidget> &view : std::as_const(entry.views))
            known = known || view == repaint;
        if (!known)
            entry.views.append(repaint);
    }
    if (m->state() == QMovie::Paused)
        m->setPaused(false);
    return m->currentImage();
}

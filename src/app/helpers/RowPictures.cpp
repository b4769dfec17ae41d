/*
 * Keeps one entry per picture address for a list's rows, moving from waiting to loaded or failed.
 * Asking for a picture is what starts its load; the answer updates the entry and emits settled,
 * after which a row can ask again and get the image. Scaled copies are kept in the entry for each
 * side length, while round pictures share one cache across all lists.
 */
#include "app/helpers/RowPictures.h"

#include "app/helpers/WebImageLoader.h"
#include "core/ServiceEndpoints.h"

#include <QPainter>
#include <QPainterPath>
#include <QUrl>

RowPictures::RowPictures(Addresses addresses, QObject *parent)
    : QObject(parent)
    , m_addresses(addresses)
{
}

bool RowPictures::accepts(Addresses addresses, const QString &address)
{
    const QUrl url(address);
    switch (addresses) {
    case Addresses::web:
        return !address.isEmpty() && ServiceEndpoints::isWebAddress(url);
    case Addresses::absolute:
        return url.isValid() && !url.isRelative();
    }
    return false;
}

// Null for an address that is not accepted. The pointer leads into m_entries, so use it at once: a
// later insertion may move the entries.
RowPictures::Entry *RowPictures::entry(const QString &address)
{
    if (!accepts(address))
        return nullptr;
    auto it = m_entries.find(address);
    if (it != m_entries.end())
        return &*it;
    const QUrl url(address);
    WebImageLoader &loader = WebImageLoader::shared();
    // A picture another list already brought is painted at once, unannounced.
    const QImage held = loader.cachedImage(url);
    if (!held.isNull())
        return &*m_entries.insert(address, Entry {State::loaded, held, {}});
    // Inserted before the load starts, so that repeated paints find the entry and do not ask
    // again.
    m_entries.insert(address, Entry());
    loader.load(url, this, [this, address](const WebImageResult &r) {
        auto found = m_entries.find(address);
        // The entry may have been removed while the picture was on its way; the answer is then
        // dropped.
        if (found == m_entries.end())
            return;
        found->state = r.ok() ? State::loaded : State::failed;
        found->image = r.image;
        emit settled(address);
    });
    // Looked up again because the callback, or a slot on settled, may have changed m_entries
    // before load returned.
    it = m_entries.find(address);
    return it == m_entries.end() ? nullptr : &*it;
}

QImage RowPictures::image(const QString &address)
{
    const Entry *e = entry(address);
    return e && e->state == State::loaded ? e->image : QImage();
}

RowPictures::Picture RowPictures::picture(const QString &address, int side)
{
    Entry *e = entry(address);
    if (!e)
        return {};
    if (e->state != State::loaded)
        return {e->state, {}};
    auto scaled = e->scaled.find(side);
    // Scaled on the first request for this side only; later paints reuse the pixmap.
    if (scaled == e->scaled.end())
        scaled = e->scaled.insert(side,
            QPixmap::fromImage(
                e->image.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    return {State::loaded, *scaled};
}

QImage RowPictures::round(const QImage &picture, const QSize &size, qreal dpr)
{
    // Shared by all callers without a lock, so calls must stay on one thread.
    static QHash<QString, QImage> cache;
    // Device pixels: 40 × 40 at a ratio of 1.5 is drawn as 60 × 60.
    const QSize pixels = (QSizeF(size) * dpr).toSize();
    const QString key = QStringLiteral("%1:%2x%3")
                            .arg(picture.cacheKey())
                            .arg(pixels.width())
                            .arg(pixels.height());
    auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    QImage round(pixels, QImage::Format_ARGB32_Premultiplied);
    round.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is changed and copied.
        QPainter p(&round);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath circle;
        circle.addEllipse(QRectF(QPointF(0, 0), QSizeF(pixels)));
        p.setClipPath(circle);
        p.drawImage(QRectF(QPointF(0, 0), QSizeF(pixels)), picture);
    }
    // Set after painting; earlier, the painter would scale its coordinates by dpr and the circle
    // would overshoot the image.
    round.setDevicePixelRatio(dpr);
    // Pictures come and go with the rows: keep the cache small.
    if (cache.size() > 256)
        cache.clear();
    cache.insert(key, round);
    return round;
}

#include "app/helpers/RowPictures.h"

#include "app/helpers/WebImageLoader.h"
#include "core/ServiceEndpoints.h"

#include <QPixmapCache>

RowPictures &RowPictures::shared()
{
    static RowPictures *instance = new RowPictures;
    return *instance;
}

bool RowPictures::isPictureAddress(const QString &address)
{
    return !address.isEmpty() && ServiceEndpoints::isWebAddress(QUrl(address));
}

RowPictures::Picture RowPictures::picture(const QString &address, int side)
{
    if (!isPictureAddress(address))
        return {};
    auto it = m_entries.find(address);
    if (it == m_entries.end()) {
        m_entries.insert(address, Entry());
        WebImageLoader::shared().load(
            QUrl(address), this, [this, address](const WebImageResult &r) {
                auto found = m_entries.find(address);
                if (found == m_entries.end())
                    return;
                found->state = r.ok() ? State::loaded : State::failed;
                found->image = r.image;
                emit settled(address);
            });
        it = m_entries.find(address);
        if (it == m_entries.end())
            return {}; // settled at once and cleared meanwhile
    }
    if (it->state != State::loaded)
        return {it->state, {}};
    auto scaled = it->scaled.find(side);
    if (scaled == it->scaled.end())
        scaled = it->scaled.insert(side,
            QPixmap::fromImage(
                it->image.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    return {State::loaded, *scaled};
}

void RowPictures::clearForTesting()
{
    m_entries.clear();
}

QPixmap rowIcon(const QString &iconName, const QString &address, int side)
{
    if (iconName == QLatin1String("picture"))
        return RowPictures::shared().picture(address, side).pixmap;
    return contactImage(iconName);
}

QPixmap contactImage(const QString &name)
{
    const QString key = QStringLiteral("contacts:") + name;
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = QPixmap(QStringLiteral(":/images/%1.png").arg(name));
        QPixmapCache::insert(key, pixmap);
    }
    return pixmap;
}

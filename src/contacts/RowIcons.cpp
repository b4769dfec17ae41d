/*
 * Finds the picture for a contact row, either among the web pictures in one shared store or among
 * the program's own images through Qt's pixmap cache.
 */
#include "contacts/RowIcons.h"

#include <QPixmapCache>

RowPictures &contactPictures()
{
    // Created on first use and never deleted, so no destructor runs at exit.
    static RowPictures *instance = new RowPictures(RowPictures::Addresses::web);
    return *instance;
}

QPixmap rowIcon(const QString &iconName, const QString &address, int side)
{
    if (iconName == QLatin1String("picture"))
        return contactPictures().picture(address, side).pixmap;
    return contactImage(iconName);
}

QPixmap contactImage(const QString &name)
{
    // QPixmapCache is shared by the whole application; the prefix keeps these names apart.
    const QString key = QStringLiteral("contacts:") + name;
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = QPixmap(QStringLiteral(":/images/%1.png").arg(name));
        QPixmapCache::insert(key, pixmap);
    }
    return pixmap;
}

/*
 * Gives a painter the avatar from the loader's cache or a null image at once, keeping a single
 * load per address pending and refusing an address whose load has failed.
 */
#include "messaging/chatlist/AvatarLoads.h"

#include "app/helpers/WebImageLoader.h"

#include <QUrl>

QImage AvatarLoads::image(
    const QString &address, QObject *context, std::function<void(const QString &)> ended)
{
    const QUrl url(address);
    if (!url.isValid() || url.isRelative() || m_failed.contains(address))
        return QImage();
    WebImageLoader &loader = WebImageLoader::shared();
    const QImage cached = loader.cachedImage(url);
    if (!cached.isNull())
        return cached;
    if (!m_pending.contains(address)) {
        m_pending.insert(address);
        loader.load(url, context, [this, address, ended](const WebImageResult &result) {
            // Both sets are settled before ended runs, so a repaint it causes sees the outcome.
            m_pending.remove(address);
            if (!result.ok())
                m_failed.insert(address);
            ended(address);
        });
    }
    return QImage();
}

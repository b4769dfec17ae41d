/*
 * Accepts a text as a web address when, trimmed, it parses strictly, names a host and has one of
 * two schemes.
 */
#include "web/WebAddress.h"

#include <QUrl>

namespace WebAddress {

bool isWebAddress(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace WebAddress

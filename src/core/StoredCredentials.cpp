/*
 * Reads and writes the login values through Preferences, turning an absent key into an empty
 * optional and back. Reads of the token and user id share storedText, and their writes share
 * store.
 */
#include "core/StoredCredentials.h"

#include "core/Preferences.h"

namespace {

std::optional<QString> storedText(const QString &key)
{
    const QVariant v = Preferences::shared().value(key);
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

void store(const std::optional<QString> &text, const QString &key)
{
    // An empty optional becomes an invalid QVariant, which makes Preferences remove the key; an
    // empty string is still written.
    Preferences::shared().setValue(text ? QVariant(*text) : QVariant(), key);
}

} // namespace

namespace StoredCredentials {

std::optional<QString> token()
{
    return storedText(PrefKeys::userToken);
}

std::optional<QString> userId()
{
    return storedText(PrefKeys::userId);
}

std::optional<QString> orgId()
{
    const QVariant v = Preferences::shared().value(PrefKeys::orgId);
    // Stricter than storedText: a value of another type is not converted but reported as not
    // stored, and so is an absent key.
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

void setToken(const std::optional<QString> &token)
{
    store(token, PrefKeys::userToken);
}

void setUserId(const std::optional<QString> &userId)
{
    store(userId, PrefKeys::userId);
}

} // namespace StoredCredentials

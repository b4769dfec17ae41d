#include "web/WebProfile.h"

#include <QHash>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>

namespace {

// Until the first clearing, the engine's default profile (off the record).
QWebEngineProfile *g_current = nullptr;
// Pages alive per profile, and the cleared profiles still waiting for theirs.
QHash<QWebEngineProfile *, int> g_pages;
QHash<QWebEngineProfile *, bool> g_cleared;

void endWhenUnused(QWebEngineProfile *profile)
{
    if (!g_cleared.contains(profile) || g_pages.value(profile) > 0)
        return;
    g_cleared.remove(profile);
    g_pages.remove(profile);
    // The engine's default profile is its own; its memory is out of reach.
    if (profile != QWebEngineProfile::defaultProfile())
        profile->deleteLater();
}

} // namespace

namespace WebProfile {

QWebEngineProfile *current()
{
    return g_current ? g_current : QWebEngineProfile::defaultProfile();
}

void track(QWebEnginePage *page)
{
    QWebEngineProfile *profile = page->profile();
    ++g_pages[profile];
    QObject::connect(page, &QObject::destroyed, [profile] {
        --g_pages[profile];
        endWhenUnused(profile);
    });
}

void clearAll()
{
    QWebEngineProfile *cleared = current();
    cleared->clearHttpCache();
    cleared->cookieStore()->deleteAllCookies();
    cleared->clearAllVisitedLinks();
    // The engine has no call that empties the pages' storage: a profile
    // without a storage name keeps it in memory only, so a fresh one starts
    // empty and the cleared one takes its storage along when it ends.
    g_current = new QWebEngineProfile();
    g_cleared.insert(cleared, true);
    endWhenUnused(cleared);
}

} // namespace WebProfile

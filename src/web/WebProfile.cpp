#include "web/WebProfile.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>

namespace {

// Until the first clearing, the engine's default profile (off the record).
QWebEngineProfile *g_current = nullptr;
// Pages alive per profile, and the cleared profiles still waiting for theirs.
QHash<QWebEngineProfile *, QList<QPointer<QWebEnginePage>>> g_pages;
QHash<QWebEngineProfile *, bool> g_cleared;

// What a page open while clearing keeps for its own site.
const QString kClearStorage = QStringLiteral(R"(
(function () {
  try { localStorage.clear(); } catch (e) {}
  try { sessionStorage.clear(); } catch (e) {}
  try { indexedDB.databases().then(function (l) {
    l.forEach(function (d) { indexedDB.deleteDatabase(d.name); }); }); } catch (e) {}
  try { caches.keys().then(function (k) {
    k.forEach(function (n) { caches.delete(n); }); }); } catch (e) {}
  try { navigator.serviceWorker.getRegistrations().then(function (r) {
    r.forEach(function (w) { w.unregister(); }); }); } catch (e) {}
})();
)");

void endWhenUnused(QWebEngineProfile *profile)
{
    if (!g_cleared.contains(profile) || !g_pages.value(profile).isEmpty())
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
    g_pages[profile].append(page);
    QObject::connect(page, &QObject::destroyed, [profile] {
        g_pages[profile].removeIf([](const QPointer<QWebEnginePage> &p) { return p.isNull(); });
        endWhenUnused(profile);
    });
}

void clearAll()
{
    QWebEngineProfile *cleared = current();
    cleared->clearHttpCache();
    cleared->cookieStore()->deleteAllCookies();
    cleared->clearAllVisitedLinks();
    for (const QPointer<QWebEnginePage> &page : g_pages.value(cleared))
        if (page)
            page->runJavaScript(kClearStorage, QWebEngineScript::ApplicationWorld);
    // The engine has no call that empties the pages' storage: a profile
    // without a storage name keeps it in memory only, so a fresh one starts
    // empty and the cleared one takes its storage along when it ends.
    g_current = new QWebEngineProfile();
    g_cleared.insert(cleared, true);
    endWhenUnused(cleared);
}

} // namespace WebProfile

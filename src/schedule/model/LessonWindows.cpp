/*
 * Passes preview, playback and browsing requests to installed window callbacks, or logs them when
 * none is set. The three callbacks live in one static struct created on first use. Only
 * openInBrowser checks its address; openPreview and play hand on what they get, so the check
 * belongs to whoever prepares the request.
 */
#include "schedule/model/LessonWindows.h"

#include "core/Log.h"

namespace LessonWindows {

namespace {
struct Installed
{
    Preview preview;
    Player player;
    Browser browser;
};
Installed &installed()
{
    static Installed i;
    return i;
}
} // namespace

void setPreview(Preview preview)
{
    installed().preview = std::move(preview);
}

void setPlayer(Player player)
{
    installed().player = std::move(player);
}

void setBrowser(Browser browser)
{
    installed().browser = std::move(browser);
}

void openPreview(const PreviewRequest &request)
{
    if (installed().preview) {
        installed().preview(request);
        return;
    }
    consoleLog(QStringLiteral("preview window not available yet: %1 %2")
                   .arg(int(request.kind))
                   .arg(request.value));
}

void play(const QString &path, const QString &title)
{
    if (installed().player) {
        installed().player(path, title);
        return;
    }
    // Both texts go into one arg call, so a "%2" inside the title is not taken for a placeholder.
    consoleLog(QStringLiteral("player window not available yet: %1 %2").arg(title, path));
}

bool isWebAddress(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // The host test turns away addresses that have a web scheme but name no server.
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

Browsing openInBrowser(const QString &text)
{
    if (!isWebAddress(text))
        return Browsing::refused;
    const QUrl url(text, QUrl::StrictMode);
    // A missing browser and one that returns false both end in the log line and failed; refused
    // means the browser was not called.
    if (installed().browser && installed().browser(url))
        return Browsing::opened;
    consoleLog(QStringLiteral("browser not available: %1").arg(url.toString()));
    return Browsing::failed;
}

} // namespace LessonWindows

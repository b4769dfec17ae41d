#pragma once

// Running a script in a test's web page and waiting for its result. Header
// only: the tests that use it link the web engine themselves.

#include "TestSupport.h"

#include <QVariant>
#include <QWebEnginePage>
#include <memory>
#include <optional>

// The script's result, or an invalid value when the page has not answered
// within `timeoutMs` (a late answer lands in a result nobody reads).
inline QVariant runScript(QWebEnginePage *page, const QString &script, int timeoutMs = kWaitMs)
{
    auto result = std::make_shared<std::optional<QVariant>>();
    page->runJavaScript(script, [result](const QVariant &v) { *result = v; });
    waitUntil([&] { return result->has_value(); }, timeoutMs);
    return result->value_or(QVariant());
}

// True once what the page posted to its message handlers before the call
// has been handled: a script run now answers after the page's earlier
// messages have come in, and their handlers' queued work runs before the
// marker of waitForQueuedWork.
inline bool pagePostsHandled(QWebEnginePage *page)
{
    return runScript(page, QStringLiteral("0")).isValid() && waitForQueuedWork();
}

// The stand-in's media player page, as the classroom's player shows it: what
// it was told ("player.calls") and where it stands ("player.state()"), empty
// before the page has its player.
template<typename PlayerView> QStringList pageCalls(PlayerView *player)
{
    return runScript(player->wkView()->page(), QStringLiteral("window.player ? player.calls : []"))
        .toStringList();
}
template<typename PlayerView> QVariantMap pageState(PlayerView *player)
{
    return runScript(
        player->wkView()->page(), QStringLiteral("window.player ? player.state() : {}"))
        .toMap();
}

// True once the player page has its media and is playing (`on`) or paused.
template<typename PlayerView> bool playing(PlayerView *player, bool on)
{
    return waitUntil(
        [&] {
            const QVariantMap s = pageState(player);
            return s.value("readyState").toInt() >= 2 && s.value("paused").toBool() != on;
        },
        kWaitMs);
}

/*
 * Holds the callbacks that build or fetch content for the shell, in one shared instance, and falls
 * back to a plain page when a factory is absent or returns null. Two lists of callbacks sit beside
 * them: one-shot waiters, released when the pages stop being pending, and session hooks, which
 * stay registered and run at each session start and end.
 */
#include "app/shell/ShellFactories.h"

#include "app/shell/BaseSubTabVC.h"

#include <QLabel>
#include <QVBoxLayout>
#include <utility>

ShellFactories &ShellFactories::shared()
{
    static ShellFactories factories;
    return factories;
}

void ShellFactories::setLoginContentFactory(LoginContentFactory factory)
{
    m_login = std::move(factory);
}

QWidget *ShellFactories::makeLoginContent(std::function<void()> loginComplete) const
{
    // An unset factory and one that returns null both end at the plain page below, which never
    // calls loginComplete.
    if (m_login)
        if (QWidget *content = m_login(std::move(loginComplete)))
            return content;
    // Until the login screen is registered: a plain page naming it.
    auto *content = new QWidget;
    content->setFixedSize(350, 500);
    auto *text = new QLabel(QStringLiteral("登录：账号和密码"), content);
    text->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(content);
    layout->addWidget(text);
    return content;
}

void ShellFactories::registerPage(const QString &identifier, PageFactory factory)
{
    // An empty factory unregisters the identifier, so makePage goes back to the placeholder; a
    // second factory for the same identifier replaces the first.
    if (factory)
        m_pages.insert(identifier, std::move(factory));
    else
        m_pages.remove(identifier);
}

QWidget *ShellFactories::makePage(const QString &identifier) const
{
    const auto it = m_pages.constFind(identifier);
    if (it != m_pages.cend())
        if (QWidget *page = (*it)())
            return page;
    return PlaceholderPageVC::forIdentifier(identifier);
}

void ShellFactories::setAvatarAddressFetcher(AvatarAddressFetcher fetcher)
{
    m_avatar = std::move(fetcher);
}

void ShellFactories::fetchAvatarAddress(
    QObject *context, std::function<void(const QString &)> done) const
{
    // Without a fetcher `done` is dropped uncalled, so a caller must not count on an answer.
    if (m_avatar)
        m_avatar(context, std::move(done));
}

void ShellFactories::setPagesPending(bool pending)
{
    // Stored before the waiters run, so a waiter that calls whenPagesReady again runs at once
    // instead of queuing.
    m_pagesPending = pending;
    if (pending)
        return;
    // A waiter may wait again (pending set anew) or add waiters: take them out first.
    auto waiters = std::exchange(m_pageWaiters, {});
    for (auto &[context, fn] : waiters)
        if (context)
            fn();
}

void ShellFactories::whenPagesReady(QObject *context, std::function<void()> fn)
{
    if (!fn)
        return;
    // This path runs fn before returning and does not look at context; only queued calls depend on
    // it.
    if (!m_pagesPending) {
        fn();
        return;
    }
    m_pageWaiters.emplace_back(context, std::move(fn));
}

void ShellFactories::addSessionHooks(
    std::function<void()> signedIn, std::function<void()> signedOut)
{
    m_sessionHooks.emplace_back(std::move(signedIn), std::move(signedOut));
}

// Hooks run in the order they were added. A hook must not call addSessionHooks, since growing the
// vector would invalidate this loop.
void ShellFactories::sessionStarted() const
{
    for (const auto &hooks : m_sessionHooks)
        if (hooks.first)
            hooks.first();
}

void ShellFactories::sessionEnded() const
{
    for (const auto &hooks : m_sessionHooks)
        if (hooks.second)
            hooks.second();
}

void ShellFactories::clearForTesting()
{
    m_sessionHooks.clear();
    m_login = nullptr;
    m_pages.clear();
    m_avatar = nullptr;
    m_pagesPending = false;
    m_pageWaiters.clear();
}

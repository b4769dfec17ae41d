#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

// How the shell gets the contents that later subsystems build: the program
// registers a login-content factory and one factory per tab page identifier
// ("schedule", "messages", ...) at start-up. A page without a factory is a
// placeholder that says what it will hold.
//
// Main thread.
class ShellFactories
{
public:
    static ShellFactories &shared();

    // Makes the login content; it calls `loginComplete` once a login succeeded.
    using LoginContentFactory = std::function<QWidget *(std::function<void()> loginComplete)>;
    using PageFactory = std::function<QWidget *()>;
    // Fetches the avatar address and hands it to `done` (on the main thread,
    // not at all on failure); `context` dying cancels the delivery.
    using AvatarAddressFetcher
        = std::function<void(QObject *context, std::function<void(const QString &)> done)>;

    void setLoginContentFactory(LoginContentFactory factory);
    QWidget *makeLoginContent(std::function<void()> loginComplete) const;

    void registerPage(const QString &identifier, PageFactory factory);
    QWidget *makePage(const QString &identifier) const;

    void setAvatarAddressFetcher(AvatarAddressFetcher fetcher);
    void fetchAvatarAddress(QObject *context, std::function<void(const QString &)> done) const;

    // The program registers the later subsystems' pages after the login
    // window shows (they load meanwhile): until it has, the pages are
    // pending, and what needs them waits in `whenPagesReady` (in order;
    // dropped when `context` has died). Without pending pages it runs at once.
    void setPagesPending(bool pending);
    bool pagesPending() const { return m_pagesPending; }
    void whenPagesReady(QObject *context, std::function<void()> fn);

    // What a subsystem keeps per signed-in teacher: `signedIn` runs once the
    // main content shows after a login, `signedOut` when the session ends.
    void addSessionHooks(std::function<void()> signedIn, std::function<void()> signedOut);
    void sessionStarted() const;
    void sessionEnded() const;

    void clearForTesting();

private:
    ShellFactories() = default;
    LoginContentFactory m_login;
    QHash<QString, PageFactory> m_pages;
    AvatarAddressFetcher m_avatar;
    bool m_pagesPending = false;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> m_pageWaiters;
    std::vector<std::pair<std::function<void()>, std::function<void()>>> m_sessionHooks;
};

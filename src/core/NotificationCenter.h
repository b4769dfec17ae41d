#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <vector>

// A notification: a name, an optional object and optional user information.
struct Notification
{
    QString name;
    QVariant object;
    QVariantMap userInfo;
};

// The process's default in-process notification centre. Posting is
// synchronous: every observer of the name runs before post() returns, in the
// order of registration. An observer is dropped automatically when its
// QObject is destroyed, so a handler never runs on a dead page.
//
// Main thread. A post from another thread is delivered on the main thread
// after the current event (and logged: it should not happen).
class NotificationCenter
{
public:
    using Handler = std::function<void(const Notification &)>;

    static NotificationCenter &defaultCenter();

    void addObserver(QObject *observer, const QString &name, Handler handler);
    void removeObserver(QObject *observer);
    void removeObserver(QObject *observer, const QString &name);
    void post(const QString &name, const QVariant &object = {}, const QVariantMap &userInfo = {});

    int observerCount(const QString &name) const;

private:
    NotificationCenter() = default;

    struct Entry
    {
        quint64 id;
        QPointer<QObject> observer;
        QString name;
        Handler handler;
    };

    void prune();

    std::vector<Entry> m_entries;
    quint64 m_nextId = 1;
    int m_posting = 0;
};

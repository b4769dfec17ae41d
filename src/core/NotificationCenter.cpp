#include "core/NotificationCenter.h"

#include "core/Log.h"
#include "core/MainThread.h"

#include <algorithm>

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(QObject *observer, const QString &name, Handler handler)
{
    if (!observer || !handler)
        return;
    prune(); // entries of observers that died since the last post
    m_entries.push_back(Entry {m_nextId++, observer, name, std::move(handler)});
}

void NotificationCenter::removeObserver(QObject *observer)
{
    for (Entry &e : m_entries) {
        if (e.observer == observer)
            e.observer.clear();
    }
    prune();
}

void NotificationCenter::removeObserver(QObject *observer, const QString &name)
{
    for (Entry &e : m_entries) {
        if (e.observer == observer && e.name == name)
            e.observer.clear();
    }
    prune();
}

void NotificationCenter::post(
    const QString &name, const QVariant &object, const QVariantMap &userInfo)
{
    if (!isMainThread()) {
        // Observers are pages and controllers: they only ever run on the main
        // thread. A post from elsewhere is a slip; deliver it there, later.
        consoleLog(QStringLiteral("notification \"%1\" posted off the main thread").arg(name));
        runOnMainThread([this, name, object, userInfo] { post(name, object, userInfo); });
        return;
    }
    const Notification note {name, object, userInfo};
    // Handlers may add or remove observers while we post: walk a snapshot of
    // ids and look each one up again before calling it.
    std::vector<quint64> ids;
    for (const Entry &e : m_entries) {
        if (e.name == name && e.observer)
            ids.push_back(e.id);
    }
    ++m_posting;
    for (quint64 id : ids) {
        auto it = std::find_if(
            m_entries.begin(), m_entries.end(), [id](const Entry &e) { return e.id == id; });
        if (it == m_entries.end() || !it->observer)
            continue;
        Handler handler = it->handler; // the entry may move while it runs
        handler(note);
    }
    --m_posting;
    prune();
}

int NotificationCenter::observerCount(const QString &name) const
{
    return int(std::count_if(m_entries.begin(), m_entries.end(),
        [&](const Entry &e) { return e.name == name && e.observer; }));
}

void NotificationCenter::prune()
{
    if (m_posting > 0)
        return;
    std::erase_if(m_entries, [](const Entry &e) { return !e.observer; });
}

#include "platform/ipc/HelperPresence.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <utility>

HelperPresence::HelperPresence(QObject *parent)
    : QObject(parent)
{
}

HelperPresence::~HelperPresence() = default;

void HelperPresence::watch(const QString &busName)
{
    stop();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return;
    m_watcher
        = new QDBusServiceWatcher(busName, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
        [this](const QString &, const QString &, const QString &owner) { ownerChanged(owner); });
    // Asked after the watch began: an owner that leaves from here is heard.
    const QDBusReply<QString> owner = bus.interface()->serviceOwner(busName);
    m_up = owner.isValid() && !owner.value().isEmpty();
}

void HelperPresence::stop()
{
    // Often called from the watcher's own signal (a gone helper ends the
    // session that watches it): it goes once that returns.
    if (m_watcher) {
        m_watcher->disconnect(this);
        m_watcher->deleteLater();
    }
    m_watcher = nullptr;
    m_up = false;
}

void HelperPresence::ownerChanged(const QString &owner)
{
    if (!owner.isEmpty()) {
        m_up = true;
        return;
    }
    if (std::exchange(m_up, false))
        Q_EMIT gone();
}

/*
 * Hears notification signals for a helper and passes on those its client sent to this very
 * process. The start method connects one slot to every name and then claims the bus name, while
 * setClient records whose posts count. In handleSignal a post must first carry this process's id,
 * then come from the recorded client, before its user information is unpacked and handed to
 * onNotification. Until setClient has succeeded, posts addressed here go to onRefused, so it
 * belongs before start.
 */
#include "platform/ipc/DistributedNotificationObserver.h"

#include "platform/ipc/DistributedNotificationCenter.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusServiceWatcher>

namespace {

// a{sv} arrives either as a map already or as an argument to demarshall;
// nested variants are unwrapped so every value keeps its own type.
QVariantMap userInfoOf(const QVariant &arg)
{
    QVariantMap out;
    if (arg.canConvert<QDBusArgument>()) {
        const QDBusArgument dbusArg = arg.value<QDBusArgument>();
        dbusArg >> out;
    } else {
        out = arg.toMap();
    }
    // Unwraps the values of the outer map only; variants inside a nested list or map stay wrapped.
    for (auto it = out.begin(); it != out.end(); ++it)
        if (it->canConvert<QDBusVariant>() && it->userType() == qMetaTypeId<QDBusVariant>())
            *it = it->value<QDBusVariant>().variant();
    return out;
}

} // namespace

DistributedNotificationObserver::DistributedNotificationObserver(
    const QString &busName, const QStringList &names, QObject *parent)
    : QObject(parent)
    , m_busName(busName)
    , m_names(names)
    , m_objectText(QString::number(quint32(QCoreApplication::applicationPid())))
{
}

DistributedNotificationObserver::~DistributedNotificationObserver()
{
    if (!m_started)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Disconnecting has to repeat the arguments used in start exactly, the empty service included,
    // or nothing matches.
    for (const QString &name : m_names)
        bus.disconnect(QString(), DistributedNotificationCenter::pathOf(name),
            DistributedNotificationCenter::interfaceOf(name),
            DistributedNotificationCenter::memberOf(name), this, SLOT(handleSignal(QDBusMessage)));
    bus.unregisterService(m_busName);
}

bool DistributedNotificationObserver::setClient(const QString &clientBusName, qint64 clientPid)
{
    // Cleared before any check, so a failed call also ends obedience to an earlier client.
    m_clientBusName.clear();
    delete m_watcher;
    m_watcher = nullptr;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (clientBusName.isEmpty() || clientPid <= 0 || !bus.isConnected() || !bus.interface())
        return false;
    // The bus itself tells the process id. If the arguments said 4711 and the bus says 4712, the
    // name belongs to another process and is refused.
    const QDBusReply<uint> pid = bus.interface()->servicePid(clientBusName);
    if (!pid.isValid() || qint64(pid.value()) != clientPid)
        return false;
    // Compared later with the sender of each signal, which the bus gives as a unique name such as
    // ":1.42"; a well-known name here would not match.
    m_clientBusName = clientBusName;
    m_watcher = new QDBusServiceWatcher(
        clientBusName, bus, QDBusServiceWatcher::WatchForUnregistration, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        if (onClientGone)
            onClientGone();
    });
    // It may have gone between the check and the watch.
    const QDBusReply<bool> still = bus.interface()->isServiceRegistered(clientBusName);
    // Queued, so the caller has its answer before onClientGone runs. A client that leaves after
    // the watch began can be reported by both the watcher and this check, so the callback must
    // bear a second call.
    if (!still.isValid() || !still.value())
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (onClientGone)
                    onClientGone();
            },
            Qt::QueuedConnection);
    return true;
}

bool DistributedNotificationObserver::start()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    // Connected before the bus name is claimed: posters address a helper once its name has an
    // owner, and the slots must be ready by then.
    for (const QString &name : m_names)
        if (!bus.connect(QString(), DistributedNotificationCenter::pathOf(name),
                DistributedNotificationCenter::interfaceOf(name),
                DistributedNotificationCenter::memberOf(name), this,
                SLOT(handleSignal(QDBusMessage))))
            return false;
    // Set before the name is claimed, so the destructor removes the connections even when the
    // claim fails.
    m_started = true;
    return bus.registerService(m_busName);
}

void DistributedNotificationObserver::handleSignal(const QDBusMessage &message)
{
    const QString name = message.interface() + QLatin1Char('.') + message.member();
    const QList<QVariant> args = message.arguments();
    // Checked before the sender, so posts meant for another process are dropped silently rather
    // than reported as refused.
    if (args.size() < 1 || args.at(0).toString() != m_objectText)
        return; // addressed to another process: not ours to hear
    if (m_clientBusName.isEmpty() || message.service() != m_clientBusName) {
        if (onRefused)
            onRefused(name, QStringLiteral("not from the launching client"));
        return;
    }
    if (onNotification)
        onNotification(name, args.size() > 1 ? userInfoOf(args.at(1)) : QVariantMap());
}

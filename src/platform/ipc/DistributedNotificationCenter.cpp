/*
 * Turns a dotted notification name into a D-Bus signal sent to the single owner of a bus name, and
 * starts helper programs with this program's bus identity on their command line. A post asks the
 * bus for the owner's process id first; that id, as text, is both the signal's first argument and
 * the value returned. The observer derives path, interface and member with the same functions used
 * here, so both ends change together. The arguments written by launchHelper are read back in the
 * started process by clientFromArguments.
 */
#include "platform/ipc/DistributedNotificationCenter.h"

#include "core/Log.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QFileInfo>
#include <QProcess>

DistributedNotificationCenter &DistributedNotificationCenter::defaultCenter()
{
    static DistributedNotificationCenter instance;
    return instance;
}

QString DistributedNotificationCenter::interfaceOf(const QString &name)
{
    // Negative indexes count from the end, so -2 is the last section but one; a name without a dot
    // gives an empty interface.
    return name.section(QLatin1Char('.'), 0, -2);
}

QString DistributedNotificationCenter::memberOf(const QString &name)
{
    return name.section(QLatin1Char('.'), -1);
}

QString DistributedNotificationCenter::pathOf(const QString &name)
{
    return QLatin1Char('/') + interfaceOf(name).replace(QLatin1Char('.'), QLatin1Char('/'));
}

qint64 DistributedNotificationCenter::runningPid(const QString &busName)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return 0;
    // Two questions to the bus, so the owner can leave in between; servicePid then answers with an
    // error, which also ends as 0.
    const QDBusReply<bool> owned = bus.interface()->isServiceRegistered(busName);
    if (!owned.isValid() || !owned.value())
        return 0;
    const QDBusReply<uint> pid = bus.interface()->servicePid(busName);
    return pid.isValid() ? qint64(pid.value()) : 0;
}

QString DistributedNotificationCenter::uniqueBusName()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() ? bus.baseService() : QString();
}

QString DistributedNotificationCenter::postNotificationName(
    const QString &name, const QString &busName, const QVariantMap &userInfo)
{
    const qint64 pid = runningPid(busName);
    const QString object = QString::number(qint32(pid));
    // Runs before the check for an owner, so tests also see posts that go nowhere, with the object
    // "0".
    if (onPostForTesting)
        onPostForTesting(name, object, userInfo);
    if (pid == 0)
        return object; // nobody to address: the post reaches nobody
    QDBusMessage signal = QDBusMessage::createTargetedSignal(
        busName, pathOf(name), interfaceOf(name), memberOf(name));
    // The observer reads these by position: process id first, user information second.
    signal << object << userInfo;
    // Sending only queues the signal; success does not mean that the helper handled it.
    if (!QDBusConnection::sessionBus().send(signal))
        consoleLog(QStringLiteral("通知发送失败：") + name);
    return object;
}

bool DistributedNotificationCenter::launchHelper(const QString &program, QString *error)
{
    const QString bus = uniqueBusName();
    if (bus.isEmpty()) {
        if (error)
            *error = QStringLiteral("no session bus");
        return false;
    }
    if (!QFileInfo(program).isExecutable()) {
        if (error)
            *error = QStringLiteral("not found: ") + program;
        return false;
    }
    // Detached, so the helper outlives this program. A successful start does not mean it owns its
    // bus name yet: runningPid can still give 0 just afterwards.
    const QStringList args = {QStringLiteral("--client-bus"), bus, QStringLiteral("--client-pid"),
        QString::number(QCoreApplication::applicationPid())};
    if (!QProcess::startDetached(program, args)) {
        if (error)
            *error = QStringLiteral("cannot start ") + program;
        return false;
    }
    return true;
}

DistributedNotificationCenter::Client DistributedNotificationCenter::clientFromArguments(
    const QStringList &arguments)
{
    Client client;
    const qsizetype busAt = arguments.indexOf(QStringLiteral("--client-bus"));
    const qsizetype pidAt = arguments.indexOf(QStringLiteral("--client-pid"));
    // Each value is the argument after its flag. With the flags at 1 and 3 in a list of 5, the
    // values are at 2 and 4; a flag in last place has none.
    if (busAt < 0 || pidAt < 0 || busAt + 1 >= arguments.size() || pidAt + 1 >= arguments.size())
        return client;
    bool ok = false;
    const qint64 pid = arguments.at(pidAt + 1).toLongLong(&ok);
    if (!ok || pid <= 0)
        return client;
    // Filled in only once both values are read, so the caller gets no half-complete client.
    client.busName = arguments.at(busAt + 1);
    client.pid = pid;
    return client;
}

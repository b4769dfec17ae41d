/*
 * Picks one IPv4 address of this machine and returns it as text. The first addressOf copies the
 * flags and addresses it needs out of Qt's interface objects into plain Interface records, and the
 * second chooses among those records, so the choice itself needs no real network interface.
 * Nothing is cached: each call to getDeviceIPAddresses reads the interfaces afresh.
 */
#include "settings/model/IPAdressTool.h"

IPAdressTool &IPAdressTool::sharedInstance()
{
    static IPAdressTool tool;
    return tool;
}

QString IPAdressTool::getDeviceIPAddresses() const
{
    return addressOf(QNetworkInterface::allInterfaces());
}

QString IPAdressTool::addressOf(const QList<QNetworkInterface> &interfaces)
{
    const auto wanted = QNetworkInterface::IsUp | QNetworkInterface::IsRunning;
    QList<Interface> read;
    for (const QNetworkInterface &i : interfaces) {
        Interface one;
        // Comparing with the whole mask demands both bits; a plain non-zero test would also accept
        // an interface that is up but not running.
        one.upAndRunning = (i.flags() & wanted) == wanted;
        one.loopbackInterface = i.flags() & QNetworkInterface::IsLoopBack;
        for (const QNetworkAddressEntry &entry : i.addressEntries())
            one.addresses.append(entry.ip());
        read.append(one);
    }
    return addressOf(read);
}

QString IPAdressTool::addressOf(const QList<Interface> &interfaces)
{
    // A machine whose only network carries a loopback-range address (a
    // private network namespace, as the local run makes) still has that
    // address; the loopback interface itself never counts.
    QString loopbackRange;
    for (const Interface &i : interfaces) {
        if (!i.upAndRunning || i.loopbackInterface)
            continue;
        for (const QHostAddress &ip : i.addresses) {
            if (ip.protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            if (!ip.isLoopback())
                return ip.toString();
            if (loopbackRange.isEmpty())
                loopbackRange = ip.toString();
        }
    }
    return loopbackRange.isEmpty() ? QStringLiteral("error") : loopbackRange;
}

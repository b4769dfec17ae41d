#pragma once

#include <QHostAddress>
#include <QList>
#include <QNetworkInterface>
#include <QString>

// The machine's local IPv4 address for the device report.
//
// Any thread.
class IPAdressTool
{
public:
    static IPAdressTool &sharedInstance();

    // What the lookup reads of one network interface.
    struct Interface
    {
        bool upAndRunning = false;
        bool loopbackInterface = false;
        QList<QHostAddress> addresses;
    };

    // The first IPv4 address of the first interface that is up, running and
    // not the loopback, preferring one outside 127/8; "error" when there is
    // none.
    QString getDeviceIPAddresses() const;
    static QString addressOf(const QList<QNetworkInterface> &interfaces);
    static QString addressOf(const QList<Interface> &interfaces);

private:
    IPAdressTool() = default;
};

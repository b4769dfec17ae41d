#pragma once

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

    // The first IPv4 address of the first interface that is up, running and
    // not the loopback; "error" when there is none.
    QString getDeviceIPAddresses() const;
    static QString addressOf(const QList<QNetworkInterface> &interfaces);

private:
    IPAdressTool() = default;
};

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
    for (const QNetworkInterface &i : interfaces) {
        if ((i.flags() & wanted) != wanted || (i.flags() & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : i.addressEntries()) {
            const QHostAddress ip = entry.ip();
            if (ip.protocol() == QAbstractSocket::IPv4Protocol && !ip.isLoopback())
                return ip.toString();
        }
    }
    return QStringLiteral("error");
}

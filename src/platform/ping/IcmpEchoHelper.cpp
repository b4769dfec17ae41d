/*
 * Supplies the shared parts of the ping interface: error texts and the factory, whose
 * IcmpEchoSocket has no parent and belongs to the returned pointer.
 */
#include "platform/ping/IcmpEchoHelper.h"

#include "platform/ping/IcmpEchoSocket.h"

#include <cstring>

QString PingError::toString() const
{
    return QStringLiteral("Error Domain=%1 Code=%2 \"%3\"").arg(domain).arg(code).arg(description);
}

PingError PingError::fromErrno(int error, const QString &what)
{
    // A given what goes before the system's text, as in "cannot open: Permission denied".
    return {QStringLiteral("NSPOSIXErrorDomain"), error,
        what.isEmpty()
            ? QString::fromLocal8Bit(std::strerror(error))
            : what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error))};
}

IcmpEchoHelper::IcmpEchoHelper(QObject *parent)
    : QObject(parent)
{
}

std::unique_ptr<IcmpEchoHelper> IcmpEchoHelper::create(const QString &hostName)
{
    return std::make_unique<IcmpEchoSocket>(hostName);
}

#pragma once

#include "core/Log.h"

#include <QString>

// A host and port a TCP connection can be started to.
inline bool isValidSocketAddress(const QString &host, int port)
{
    return !host.isEmpty() && port > 0 && port <= 65535;
}

// As isValidSocketAddress, writing the console line for an address refused.
inline bool checkSocketAddress(const QString &host, int port)
{
    if (isValidSocketAddress(host, port))
        return true;
    consoleLog(QStringLiteral("------------TCPError: invalid address %1:%2").arg(host).arg(port));
    return false;
}

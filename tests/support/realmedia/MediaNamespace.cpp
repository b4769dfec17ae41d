#include "MediaNamespace.h"

#include <QByteArray>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sched.h>
#include <unistd.h>

namespace {

bool run(const char *command)
{
    return std::system(command) == 0;
}

// Before main and before any thread: the whole program moves into a network
// namespace of its own, holding lo and a veth pair whose jv0 end carries
// 127.0.0.2 (the media servers skip loopback interfaces). Nothing it sends
// can reach another machine.
QByteArray enterPrivateNetwork()
{
    if (geteuid() != 0)
        return "not running as root: no private network namespace for media";
    if (unshare(CLONE_NEWNET) != 0)
        return QByteArray("unshare(CLONE_NEWNET) failed: ") + std::strerror(errno);
    if (!run("ip link set lo up 2>/dev/null")
        || !run("ip link add jv0 type veth peer name jv1 2>/dev/null")
        || !run("ip addr add 127.0.0.2/32 dev jv0 2>/dev/null")
        || !run("ip link set jv0 up 2>/dev/null") || !run("ip link set jv1 up 2>/dev/null"))
        return "the namespace's interfaces could not be made (iproute2 missing?)";
    if (FILE *f = std::fopen("/proc/sys/net/ipv6/conf/jv0/disable_ipv6", "w")) {
        std::fputs("1", f);
        std::fclose(f);
    }
    return {};
}

const QByteArray g_reason = enterPrivateNetwork();

} // namespace

QString mediaNamespaceProblem()
{
    return QString::fromUtf8(g_reason);
}

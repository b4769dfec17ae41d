#include "MediaNamespace.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool run(const char *command)
{
    return std::system(command) == 0;
}

// How many threads the program has, from /proc; 0 when unreadable.
int threadCount()
{
    FILE *f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    int threads = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "Threads: %d", &threads) == 1)
            break;
    std::fclose(f);
    return threads;
}

// The network namespace a thread lives in (its inode), 0 when unreadable.
ino_t namespaceOf(const QByteArray &nsFile)
{
    struct stat st;
    return ::stat(nsFile.constData(), &st) == 0 ? st.st_ino : 0;
}

// The moment the namespace was entered: a namespace is a thread's own, so
// entering it is sound only while the program has one thread, before main
// makes the application and with it the first threads.
struct Entry
{
    int threads = 0;
    bool beforeApplication = false;
};
Entry g_entry;

// Before main and before any thread: the whole program moves into a network
// namespace of its own, holding lo and a veth pair whose jv0 end carries
// 127.0.0.2 (the media servers skip loopback interfaces). Nothing it sends
// can reach another machine.
QByteArray enterPrivateNetwork()
{
    if (geteuid() != 0)
        return "not running as root: no private network namespace for media";
    g_entry = {threadCount(), QCoreApplication::instance() == nullptr};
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

QString mediaNamespaceEntryFault()
{
    if (g_entry.threads != 1)
        return QStringLiteral("entered with %1 threads").arg(g_entry.threads);
    if (!g_entry.beforeApplication)
        return QStringLiteral("entered after the application was made");
    const ino_t ours = namespaceOf("/proc/self/ns/net");
    if (ours == 0 || ours == namespaceOf("/proc/1/ns/net"))
        return QStringLiteral("the program shares the machine's network namespace");
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const ino_t theirs = namespaceOf(tasks.filePath(task + QStringLiteral("/ns/net")).toUtf8());
        if (theirs != 0 && theirs != ours)
            return QStringLiteral("thread %1 lives in another network namespace").arg(task);
    }
    return {};
}

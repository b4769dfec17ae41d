/*
 * Writes a crash report from inside a fatal signal handler, using buffers filled beforehand by
 * install(). The handler prints the header fields through the small put functions, appends the
 * backtrace, and moves the finished file to its final name. It then restores the earlier
 * disposition for that signal and raises it again, so the process ends as it would have without
 * the report. The globals are the only link between install() and the handler, which is why
 * install() fills them before it registers anything.
 */
#include "platform/crashreporter/CrashSignalHandler.h"

#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS};
constexpr size_t kPathMax = 4096;
constexpr size_t kTextMax = 256;
constexpr int kMaxFrames = 128;

// Everything the handler reads is prepared here beforehand: no allocation,
// no locks and no Qt in the handler.
char g_path[kPathMax];
// Lies in the same folder as g_path, so the rename stays within one file system and replaces the
// target in one step.
char g_tmpPath[kPathMax];
char g_process[kTextMax];
char g_version[kTextMax];
char g_system[kTextMax];
// Indexed by signal number, as filled by install() and read back by the handler.
struct sigaction g_previous[NSIG];
// Static storage, so the handler still has 65536 bytes to run on when the thread's own stack is
// used up.
alignas(16) char g_altStack[1 << 16];
// Set once and never cleared: a second fatal signal during the report skips writing and goes
// straight to the hand-over.
volatile sig_atomic_t g_handling = 0;

// write() may take only part of the text, so the loop continues from where it stopped. On an error
// the rest is dropped, as a crashing process has nobody to tell.
void put(int fd, const char *text)
{
    size_t left = strlen(text);
    while (left > 0) {
        const ssize_t n = write(fd, text, left);
        if (n <= 0)
            return;
        text += n;
        left -= size_t(n);
    }
}

// Decimal or hexadecimal digits of a number, without the C library.
void putNumber(int fd, unsigned long long value, unsigned base, bool negative = false)
{
    char digits[32];
    // Digits are filled in from the end: 255 in base 16 puts 'f' at index 30, then 'f' at 29,
    // giving "ff". The do loop makes zero print as "0", and stopping at index 1 keeps index 0 free
    // for the sign.
    int i = int(sizeof digits) - 1;
    digits[i] = '\0';
    do {
        const unsigned d = unsigned(value % base);
        digits[--i] = char(d < 10 ? '0' + d : 'a' + d - 10);
        value /= base;
    } while (value != 0 && i > 1);
    if (negative)
        digits[--i] = '-';
    put(fd, digits + i);
}

// Negating in unsigned arithmetic also works for the smallest long long, whose positive
// counterpart does not fit the signed type. For -6 it yields 6, printed with a minus sign.
void putSigned(int fd, long long value)
{
    putNumber(fd, value < 0 ? 0ULL - (unsigned long long)value : (unsigned long long)value, 10,
        value < 0);
}

void putField(int fd, const char *key, const char *value)
{
    put(fd, key);
    put(fd, " ");
    put(fd, value);
    put(fd, "\n");
}

// Cuts the text to size - 1 bytes, leaving room for the terminator: 255 bytes for the identity
// fields.
void copyText(char *to, size_t size, const QByteArray &from)
{
    const size_t n = std::min(size - 1, size_t(from.size()));
    memcpy(to, from.constData(), n);
    to[n] = '\0';
    // One line per field in the report.
    for (size_t i = 0; i < n; ++i) {
        if (to[i] == '\n' || to[i] == '\r')
            to[i] = ' ';
    }
}

void handler(int sig, siginfo_t *info, void *)
{
    if (g_handling == 0) {
        g_handling = 1;
        const int fd = open(g_tmpPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            timespec now {};
            clock_gettime(CLOCK_REALTIME, &now);
            put(fd, "TaliroCrash 1\n");
            put(fd, "signal ");
            putSigned(fd, sig);
            put(fd, "\ncode ");
            putSigned(fd, info ? info->si_code : 0);
            put(fd, "\naddress 0x");
            putNumber(fd, info ? (unsigned long long)(uintptr_t)info->si_addr : 0, 16);
            put(fd, "\npid ");
            putSigned(fd, getpid());
            put(fd, "\ntid ");
            putSigned(fd, gettid());
            put(fd, "\ntime ");
            putSigned(fd, now.tv_sec);
            put(fd, "\n");
            putField(fd, "process", g_process);
            putField(fd, "version", g_version);
            putField(fd, "system", g_system);
            put(fd, "backtrace\n");
            void *frames[kMaxFrames];
            const int count = backtrace(frames, kMaxFrames);
            // Writes straight to the descriptor, unlike backtrace_symbols(), which allocates its
            // result and could hang or fail on a damaged heap.
            backtrace_symbols_fd(frames, count, fd);
            put(fd, "end\n");
            // Contents are flushed before the rename, so the final name appears only once the
            // writing steps are over.
            fsync(fd);
            close(fd);
            rename(g_tmpPath, g_path);
        }
    }
    // Hand the signal on: the previous handler, or the default action. A
    // fault re-raises itself when we return; a sent signal is raised again.
    struct sigaction previous = g_previous[sig];
    // An ignored signal would let the process carry on after a crash was reported, so it gets the
    // default action instead.
    if (previous.sa_handler == SIG_IGN)
        previous.sa_handler = SIG_DFL;
    sigaction(sig, &previous, nullptr);
    // The signal is blocked while its handler runs, so this one stays pending until the handler
    // returns and then meets the restored disposition.
    raise(sig);
}

} // namespace

namespace CrashSignalHandler {

bool install(const QByteArray &pendingPath, const Identity &identity, QString *error)
{
    // The 5 covers ".tmp" and the terminator. A path of 4090 bytes gives 4095 and passes; 4091
    // gives 4096 and is refused before any global changes.
    if (size_t(pendingPath.size()) + 5 >= kPathMax) {
        if (error)
            *error = QStringLiteral("report path too long");
        return false;
    }
    copyText(g_path, kPathMax, pendingPath);
    copyText(g_tmpPath, kPathMax, pendingPath + ".tmp");
    copyText(g_process, kTextMax, identity.process);
    copyText(g_version, kTextMax, identity.version);
    copyText(g_system, kTextMax, identity.system);

    // backtrace() loads the unwinder on first use, which allocates: do it now.
    void *warmUp[2];
    backtrace(warmUp, 2);

    // Registering twice would store our own handler in g_previous, and handing a signal on would
    // then lead back to it. Later calls therefore stop here, after the buffers have been
    // refreshed.
    static bool installed = false;
    if (installed)
        return true;

    stack_t stack {};
    stack.ss_sp = g_altStack;
    stack.ss_size = sizeof g_altStack;
    if (sigaltstack(&stack, nullptr) != 0) {
        if (error)
            *error = QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    struct sigaction action
    {
    };
    action.sa_sigaction = handler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int sig : kSignals) {
        if (sigaction(sig, &action, &g_previous[sig]) != 0) {
            if (error)
                *error = QString::fromLocal8Bit(strerror(errno));
            return false;
        }
    }
    installed = true;
    return true;
}

} // namespace CrashSignalHandler

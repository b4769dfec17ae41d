// crash_child <report folder> <segv|abort|fpe|stack|none>
#include "platform/crashreporter/CrashReporter.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef TALIRO_SANITIZE_RUNTIME
// The signals under test are the program's own to handle and die of.
extern "C" const char *__asan_default_options()
{
    return "handle_segv=0:handle_sigbus=0:handle_abort=0:handle_sigfpe=0";
}
#endif

// Kept out of line and free of C++ mangling so that it has a frame and a plain name for the test
// to find in the backtrace.
extern "C" __attribute__((noinline)) void taliroCrashNow(const char *how)
{
    if (strcmp(how, "segv") == 0) {
        volatile int *p = nullptr;
        *p = 42;
    } else if (strcmp(how, "abort") == 0) {
        abort();
    } else if (strcmp(how, "fpe") == 0) {
        raise(SIGFPE);
    }
}

__attribute__((noinline)) int recurse(int depth)
{
    // With 4096 bytes in each frame, an 8 MiB stack is used up after about 2000 calls, long before
    // the depth limit.
    volatile char pad[4096];
    pad[0] = char(depth);
    if (depth > 1'000'000'000)
        return 0;
    // Reading pad after the call keeps this from becoming a tail call, which would reuse one
    // frame.
    return recurse(depth + 1) + pad[0];
}

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    QCoreApplication::setApplicationName(QStringLiteral("TaliroTeacher"));
    QCoreApplication::setApplicationVersion(QStringLiteral("9.8.7"));
    CrashReporter reporter(QString::fromLocal8Bit(argv[1]));
    QString error;
    // Must come before the crash; code 3 tells a failed setup from a clean exit.
    if (!reporter.enableCrashReporter(&error)) {
        fprintf(stderr, "%s\n", qPrintable(error));
        return 3;
    }
    if (strcmp(argv[2], "stack") == 0)
        return recurse(0);
    taliroCrashNow(argv[2]);
    return 0;
}

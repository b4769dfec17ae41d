/*
 * Runs a separate program that crashes on purpose and checks the report it leaves behind, then
 * checks the report parser on text written by hand. The child's reporter and the test's reporter
 * share nothing but a temporary folder, so a report has to outlive its process on disk. The order
 * counts: the child must have ended before the folder is looked at, and a report is loaded and
 * checked before it is purged.
 */
#include "platform/crashreporter/CrashReporter.h"
#include "platform/crashreporter/CrashReport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

namespace {

struct ChildRun
{
    QProcess::ExitStatus status;
    int code;
};

// A child that does not start or runs past 30 seconds fails the expectation, but a ChildRun is
// still returned and the caller goes on with its checks.
ChildRun runChild(const QString &dir, const QString &how)
{
    QProcess p;
    p.start(QStringLiteral(CRASH_CHILD_PATH), {dir, how});
    EXPECT_TRUE(p.waitForFinished(30000));
    return {p.exitStatus(), p.exitCode()};
}

TEST(CrashReporterTest, FatalSignalsLeaveAPendingReport)
{
    struct Case
    {
        const char *how;
        int signal;
        const char *name;
    } cases[] = {
        {"segv", SIGSEGV, "SIGSEGV"}, {"abort", SIGABRT, "SIGABRT"}, {"fpe", SIGFPE, "SIGFPE"},
        {"stack", SIGSEGV, "SIGSEGV"}, // overflow: handled on the alternate stack
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        // A new folder for each case, so a report found here can only come from this run.
        QTemporaryDir dir;
        const ChildRun run = runChild(dir.path(), QString::fromLatin1(c.how));
        // The process still dies of its signal: the handler hands it on.
        EXPECT_EQ(run.status, QProcess::CrashExit);

        CrashReporter reporter(dir.path());
        // The ASSERT lines guard the dereferences below; one that fails ends the whole test, and
        // the remaining cases do not run.
        ASSERT_TRUE(reporter.hasPendingCrashReport());
        const auto data = reporter.loadPendingCrashReportData();
        ASSERT_TRUE(data);
        QString error;
        const auto report = CrashReport::fromData(*data, &error);
        ASSERT_TRUE(report) << error.toStdString();
        EXPECT_EQ(report->signal, c.signal);
        EXPECT_EQ(report->process, "TaliroTeacher");
        EXPECT_EQ(report->version, "9.8.7");
        EXPECT_GT(report->pid, 0);
        EXPECT_FALSE(report->frames.isEmpty());

        const QString text = report->text();
        EXPECT_TRUE(text.contains(QStringLiteral("Exception Type:  ") + c.name))
            << text.toStdString();
        EXPECT_TRUE(text.contains("Version:         9.8.7"));
        // The stack case dies inside recurse and never enters taliroCrashNow, so that name is not
        // asked for there.
        if (QString::fromLatin1(c.how) != "stack") {
            // The crashing function is named in the backtrace.
            EXPECT_TRUE(text.contains("taliroCrashNow")) << text.toStdString();
        }

        EXPECT_TRUE(reporter.purgePendingCrashReport());
        EXPECT_FALSE(reporter.hasPendingCrashReport());
    }
}

TEST(CrashReporterTest, CleanExitLeavesNoReport)
{
    QTemporaryDir dir;
    const ChildRun run = runChild(dir.path(), QStringLiteral("none"));
    EXPECT_EQ(run.status, QProcess::NormalExit);
    EXPECT_EQ(run.code, 0);
    CrashReporter reporter(dir.path());
    EXPECT_FALSE(reporter.hasPendingCrashReport());
    EXPECT_FALSE(reporter.loadPendingCrashReportData());
    EXPECT_TRUE(reporter.purgePendingCrashReport()); // nothing to purge is fine
}

TEST(CrashReportTest, ParsesOnlyOurReports)
{
    // The values come back in other forms below: time 1700000000 as 2023-11-14 22:13:20 UTC,
    // offset 0x1f as 31, and address 0x10 padded to sixteen digits. The three frames have a
    // mangled symbol, an image with only an offset, and a bare address.
    const QByteArray good = "TaliroCrash 1\nsignal 11\ncode 1\naddress 0x10\npid 7\ntid 8\n"
                            "time 1700000000\nprocess TaliroTeacher\nversion 2.3.1\n"
                            "system Debian\nbacktrace\n"
                            "/opt/t/TaliroTeacher(_ZN3Foo3barEv+0x1f) [0x55d0c0a1b2c3]\n"
                            "/lib/x86_64-linux-gnu/libc.so.6(+0x3bfd0) [0x7f0000001000]\n"
                            "[0x1234]\n"
                            "end\n";
    const auto r = CrashReport::fromData(good);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->frames.size(), 3);
    EXPECT_EQ(r->frames[0].image, "TaliroTeacher");
    EXPECT_EQ(r->frames[0].symbol, "Foo::bar()");
    EXPECT_EQ(r->frames[0].offset, 0x1f);
    EXPECT_EQ(r->frames[1].image, "libc.so.6");
    EXPECT_TRUE(r->frames[1].symbol.isEmpty());
    EXPECT_EQ(r->frames[2].address, 0x1234u);
    const QString text = r->text();
    EXPECT_TRUE(text.contains("Process:         TaliroTeacher [7]"));
    EXPECT_TRUE(text.contains("Date/Time:       2023-11-14 22:13:20 +0000"));
    EXPECT_TRUE(text.contains("SEGV_MAPERR at 0x0000000000000010"));
    EXPECT_TRUE(text.contains("Foo::bar() + 31"));

    QString error;
    // Nothing at all, no header, a header without a signal, and a header with 2 in place of 1.
    for (const QByteArray &bad : {QByteArray(), QByteArray("garbage"),
             QByteArray("TaliroCrash 1\nprocess x\n"), QByteArray("TaliroCrash 2\nsignal 11\n")}) {
        EXPECT_FALSE(CrashReport::fromData(bad, &error)) << bad.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

} // namespace

/*
 * Checks the figures reported about the machine and the process, in two ways. The parsing and
 * arithmetic are given fixed kernel texts and numbers as arguments, so their tables give the same
 * result on any machine, and damaged or empty input must end in a default, a zero or std::nullopt.
 * The shared instances and OCTools are then asked for live figures, which differ from one machine
 * to the next and are therefore held to bounds and to each other.
 */
#include "platform/sysinfo/HardInfor.h"
#include "platform/sysinfo/MacSystem.h"
#include "platform/sysinfo/OCTools.h"
#include "platform/sysinfo/ProcText.h"

#include <gtest/gtest.h>

namespace {

// The two processors run at different speeds, so the expected 2.0 GHz shows that the first "cpu
// MHz" line is taken, not the last (800) or an average.
const QByteArray kIntelCpuinfo = "processor\t: 0\n"
                                 "vendor_id\t: GenuineIntel\n"
                                 "model name\t: Intel(R) Core(TM) i7-8550U CPU @ 1.80GHz\n"
                                 "cpu MHz\t\t: 2000.154\n"
                                 "\n"
                                 "processor\t: 1\n"
                                 "model name\t: Intel(R) Core(TM) i7-8550U CPU @ 1.80GHz\n"
                                 "cpu MHz\t\t: 800.000\n";
// Has no "model name" line, so the name must come from "Hardware".
const QByteArray kArmCpuinfo = "processor\t: 0\nBogoMIPS\t: 108.00\n\nHardware\t: BCM2835\n"
                               "Model\t\t: Raspberry Pi 4 Model B Rev 1.4\n";
const QByteArray kMeminfo = "MemTotal:       16243520 kB\nMemFree:         1234 kB\n";

struct SummaryCase
{
    const char *what;
    QByteArray cpuinfo;
    QByteArray meminfo;
    QByteArray maxFreq;
    QString name;
    QString mem;
};

TEST(HardInforTest, SummaryFromKernelTexts)
{
    // Frequencies in maxFreq are in kHz: 4000000 gives 4.0 GHz, and it wins over the 2000 MHz in
    // cpuinfo. Memory is rounded to whole GB, 16243520 kB being 15.49 and 3884000 kB 3.70, hence
    // 15 and 4; below one GB it is given in MB. Each part falls back separately: the last case
    // keeps its name X but takes the default 2.7 GHz.
    const SummaryCase cases[] = {
        {"x86 with cpufreq", kIntelCpuinfo, kMeminfo, "4000000\n",
            "Intel(R) Core(TM) i7-8550U CPU @ 1.80GHz 4.0 GHz", "15 GB"},
        {"no cpufreq: first cpu MHz", kIntelCpuinfo, kMeminfo, "",
            "Intel(R) Core(TM) i7-8550U CPU @ 1.80GHz 2.0 GHz", "15 GB"},
        {"ARM board names its hardware", kArmCpuinfo, "MemTotal: 3884000 kB", "1500000",
            "BCM2835 1.5 GHz", "4 GB"},
        {"nothing readable: the old defaults", "", "", "", "Intel Core i5 2.7 GHz", "8 G"},
        {"truncated lines stay in bounds", "model name\nmodel name:\ncpu MHz: x\n",
            "MemTotal:\nMemTotal: kB\n", "garbage", "Intel Core i5 2.7 GHz", "8 G"},
        {"small memory in MB", "model name : X\n", "MemTotal: 524288 kB", "", "X 2.7 GHz",
            "512 MB"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QVariantMap s = HardInfor::hardwareSummary(c.cpuinfo, c.meminfo, c.maxFreq);
        EXPECT_EQ(s.value("name").toString(), c.name);
        EXPECT_EQ(s.value("mem").toString(), c.mem);
    }
}

TEST(HardInforTest, VersionTextFromKernelRelease)
{
    // Missing parts become 0, text after the third number is dropped, and a release that does not
    // start with a digit gives 0.0.0. A number too long for an integer is capped at 1000000
    // instead of overflowing.
    const std::pair<QString, QString> cases[] = {
        {"6.1.0-18-amd64", "Linux 6.1.0"},
        {"5.15.153.1-microsoft-standard-WSL2", "Linux 5.15.153"},
        {"6.8", "Linux 6.8.0"},
        {"7", "Linux 7.0.0"},
        {"", "Linux 0.0.0"},
        {"rc-6.1", "Linux 0.0.0"},
        {"99999999999999999999.1.2", "Linux 1000000.1.2"},
    };
    for (const auto &[release, text] : cases)
        EXPECT_EQ(HardInfor::versionText(release), text) << release.toStdString();
    EXPECT_TRUE(HardInfor::shared().macOSVersionText().startsWith("Linux "));
}

TEST(ProcTextTest, StatusAndStatFields)
{
    const QByteArray status = "Name:\tcat\nTracerPid:\t4242\nVmRSS:\t  10240 kB\n";
    EXPECT_EQ(ProcText::tracerPid(status), 4242);
    // 0 is a real answer, no tracer, and must stay distinct from a missing or empty field, which
    // gives std::nullopt.
    EXPECT_EQ(ProcText::tracerPid("TracerPid:\t0\n"), 0);
    EXPECT_EQ(ProcText::tracerPid("Name: x\n"), std::nullopt);
    EXPECT_EQ(ProcText::tracerPid("TracerPid:\n"), std::nullopt);
    // The field is in kB but the result is in bytes: 10240 kB is 10485760.
    EXPECT_EQ(ProcText::kilobyteField(status, "VmRSS"), 10240 * 1024);

    // A command name with blanks and a ")" must not shift the fields.
    const QByteArray stat = "123 (a) b (c)) S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 777 19";
    // Fields are counted from the last ")": S is field 3, the number 1 is field 4, and so 777 is
    // field 22, the start time. The neighbours 18 and 19 would expose a count that is off by one.
    EXPECT_EQ(ProcText::startTimeTicks(stat), 777);
    EXPECT_EQ(ProcText::startTimeTicks("123 (short) S 1 2"), std::nullopt);
    EXPECT_EQ(ProcText::startTimeTicks("no parens"), std::nullopt);
    EXPECT_EQ(ProcText::uptimeSeconds("350735.47 234388.90\n"), 350735.47);
    EXPECT_EQ(ProcText::uptimeSeconds(""), std::nullopt);
}

TEST(MacSystemTest, DiskUsageGuardsItsDivision)
{
    // Percent used is (size - free) / size, so 1000 with 250 free gives 75, and 1 used of 1000
    // gives 0. An unknown figure, a size of zero or less, or more free than the size gives 0.
    struct Case
    {
        std::optional<qint64> size, free;
        int percent;
    } cases[] = {
        {1000, 250, 75},
        {1000, 999, 0},
        {1000, 0, 100},
        {0, 0, 0},
        {std::nullopt, 5, 0},
        {100, std::nullopt, 0},
        {-5, 1, 0},
        {100, 200, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MacSystem::diskUsagePercent(c.size, c.free), c.percent);

    // The live figures are consistent with each other.
    const auto size = MacSystem::shared().fileSystemSize();
    const auto free = MacSystem::shared().fileSystemFreeSize();
    // Both must hold a value before they are dereferenced below, so this stops the test.
    ASSERT_TRUE(size && free);
    EXPECT_GE(*size, *free);
    const int used = MacSystem::shared().diskUsagePercent();
    EXPECT_GE(used, 0);
    EXPECT_LE(used, 100);
    EXPECT_EQ(MacSystem::shared().fileSystemValue("no such key"), std::nullopt);
}

TEST(MacSystemTest, ProcessorUseFromTwoReadingsOrOverTheProcessLife)
{
    using R = MacSystem::CpuReading;
    // Processor time first, then the clock, both in nanoseconds.
    const R previous {1'000'000'000, 50'000'000'000};
    struct Case
    {
        const char *what;
        R now;
        std::optional<R> previous;
        std::optional<double> start, uptime;
        float percent;
    } cases[] = {
        {"half a core", {1'500'000'000, 51'000'000'000}, previous, {}, {}, 50},
        {"two cores", {3'000'000'000, 51'000'000'000}, previous, {}, {}, 200},
        {"idle", {1'000'000'000, 52'000'000'000}, previous, {}, {}, 0},
        {"no time passed", {1'200'000'000, 50'000'000'000}, previous, {}, {}, 0},
        {"clock went back", {900'000'000, 51'000'000'000}, previous, {}, {}, 0},
        {"first call: over the life", {2'000'000'000, 7}, std::nullopt, 100.0, 110.0, 20},
        {"first call, no start", {2'000'000'000, 7}, std::nullopt, std::nullopt, 110.0, 0},
        {"first call, no uptime", {2'000'000'000, 7}, std::nullopt, 100.0, std::nullopt, 0},
        {"first call, started later than now", {2'000'000'000, 7}, std::nullopt, 120.0, 110.0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(
            MacSystem::cpuUsagePercent(c.now, c.previous, c.start, c.uptime), c.percent);
    }
}

TEST(MacSystemTest, LiveProcessFigures)
{
    // Zero is allowed, as the process may have used no measurable time since an earlier reading.
    EXPECT_GE(MacSystem::shared().appCpuUsagePercent(), 0.0f);
    EXPECT_GT(OCTools::useMemoryForApp(), 0);
    EXPECT_GT(OCTools::totalMemoryForDevice(), OCTools::useMemoryForApp());
    // Capture reads the X server; the tests' offscreen platform has none.
    EXPECT_FALSE(OCTools::canRecord());
}

} // namespace

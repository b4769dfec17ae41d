// Cost of masking a console line: every request failure and every printed
// message goes through it.
#include "core/Log.h"

#include <benchmark/benchmark.h>

static void BM_MaskPlainLine(benchmark::State &state)
{
    const QString line
        = QStringLiteral("socket connected to 127.0.0.1:11236, class 88231, member 1002");
    for (auto _ : state)
        benchmark::DoNotOptimize(maskSecrets(line));
}
BENCHMARK(BM_MaskPlainLine);

static void BM_MaskRequestLine(benchmark::State &state)
{
    const QString line = QStringLiteral(
        "request failed: https://api.example/live/classroom/goIntoClassroom?access_token=eyJhbGciOi"
        "JIUzI1NiJ9.abc.def&userId=1002&arrangementId=77812 - Connection refused");
    for (auto _ : state)
        benchmark::DoNotOptimize(maskSecrets(line));
}
BENCHMARK(BM_MaskRequestLine);

BENCHMARK_MAIN();

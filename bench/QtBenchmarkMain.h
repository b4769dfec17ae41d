#pragma once

#include <benchmark/benchmark.h>

// The main of a benchmark that needs a Qt application (queued deliveries,
// sockets, fonts): the application lives while every benchmark runs.
template<typename Application> int runQtBenchmarks(int argc, char **argv)
{
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The libFuzzer target (scripts/fuzz builds it with clang and the sanitizers).
#include "SignallingFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzzSignallingInput(data, size);
}

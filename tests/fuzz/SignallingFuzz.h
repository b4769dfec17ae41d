#pragma once

#include <cstddef>
#include <cstdint>

// One fuzzing input through the client's receive path: the first two bytes
// choose how the rest is cut into reads, the rest is what the server sent.
// The frame reader's frames are compared with a plain reference parser (a
// difference aborts), then every frame goes through the router, its decoding
// and its deliveries. Returns 0, as libFuzzer expects.
int fuzzSignallingInput(const uint8_t *data, size_t size);

// What a fuzz target may give the built-in driver besides LLVMFuzzerTestOneInput.
#pragma once
#include <cstdint>
#include <vector>

// Valid inputs to start mutations from. A target defines it when it has some; the driver's weak
// default has none (the driver then feeds random inputs only).
void fuzzSeeds(std::vector<std::vector<uint8_t>>& seeds);

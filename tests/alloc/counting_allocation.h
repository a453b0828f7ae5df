// Counts the calls of the global allocation functions, which this test executable replaces.
#pragma once

#include <cstddef>

namespace dmcal::test {

// The allocations so far; it only ever grows.
std::size_t allocationCount();

}  // namespace dmcal::test

// How many allocations the program has made: every operator new of a program that links
// qx_allocation_count is counted, for tests and benchmarks that show a path allocates nothing.
#pragma once

namespace qx::testing {

long AllocationCount();

}  // namespace qx::testing

// The bytes this test program holds from operator new, and the most it held at once
// since a mark: what a piece of work costs in memory, counted without a clock. The test
// program replaces the global operator new and delete to count them (blocks are sized
// as the allocator gave them).
#pragma once

#include <cstddef>

namespace alloc_test {

// The peak starts again from what is held now.
void MarkPeak();
size_t HeldBytes();
// The most held at once since the last mark.
size_t PeakBytes();

}  // namespace alloc_test

// Counts heap allocations while enabled, to show that render paths allocate nothing per frame.
// The whole test program's operator new and delete are replaced (allocation_counter.cpp); they
// forward to malloc and free and count only between start and stop. Only one such replacement
// may exist in the test program: reuse this one.
#pragma once

#include <cstddef>

class AllocationCounter {
public:
    // Starts counting from zero.
    AllocationCounter();
    // Stops counting.
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    // Allocations made since construction (any thread).
    std::size_t count() const;
};

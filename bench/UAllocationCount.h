// Counts every allocation of a benchmark program: the global allocation functions are replaced
// by ones that count and pass on to malloc and free. Include it in one source file of a program.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace UAllocationCount
{
inline std::atomic<std::size_t> gAllocations{0};

/// The allocations of the process so far.
inline std::size_t Count()
{
    return gAllocations.load(std::memory_order_relaxed);
}
} // namespace UAllocationCount

// GCC takes the pairing of a replaced operator new with free for a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
    UAllocationCount::gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void operator delete(void* block) noexcept
{
    std::free(block);
}
void operator delete[](void* block) noexcept
{
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}
#pragma GCC diagnostic pop

#if defined(__SANITIZE_ADDRESS__)
// Shared libraries keep the sanitizer's own allocation functions, so a block they allocate may
// be freed here and the other way round: a mismatch by design in these programs, not a fault.
extern "C" const char* __asan_default_options()
{
    return "alloc_dealloc_mismatch=0";
}
#endif

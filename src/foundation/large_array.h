#pragma once

// Memory for arrays of many megabytes that are filled at once, like the session list's rows.
// Such an array asks the kernel for huge pages: filling it then costs one page fault per 2 MiB
// instead of one per 4 KiB, and on a virtual machine each fault on fresh memory is dear
// (the first load of 100,000 sessions spent a fifth of its time in them).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace Lib {

template <class T> class LargeArrayAllocator {
public:
    using value_type = T;

    LargeArrayAllocator() = default;
    template <class U> LargeArrayAllocator(const LargeArrayAllocator<U>&) noexcept {}

    // The most elements an array can hold: its bytes, rounded up to whole huge pages, still
    // make an object no larger than the system addresses (PTRDIFF_MAX).
    static constexpr size_t max_size() noexcept
    {
        return size_t{PTRDIFF_MAX} / HugePage * HugePage / sizeof(T);
    }

    T* allocate(size_t count)
    {
        if (count > max_size())
            throw std::bad_array_new_length();
        const size_t bytes = count * sizeof(T);
        if (bytes < HugeFrom)
            return std::allocator<T>().allocate(count);
        void* memory = std::aligned_alloc(HugePage, Rounded(bytes));
        if (!memory)
            throw std::bad_alloc();
#if defined(__linux__)
        madvise(memory, Rounded(bytes), MADV_HUGEPAGE); // only advice: failing costs speed
#endif
        return static_cast<T*>(memory);
    }

    void deallocate(T* memory, size_t count) noexcept
    {
        if (count * sizeof(T) < HugeFrom)
            std::allocator<T>().deallocate(memory, count);
        else
            std::free(memory);
    }

    template <class U> bool operator==(const LargeArrayAllocator<U>&) const noexcept
    {
        return true;
    }

private:
    static constexpr size_t HugePage = size_t{2} << 20;
    // Smaller arrays stay with the usual allocator. From a quarter of a mebibyte on, the faults
    // saved are worth more than what rounding up to whole huge pages costs (at most 1.75 MiB
    // an array).
    static constexpr size_t HugeFrom = size_t{256} << 10;

    static size_t Rounded(size_t bytes)
    {
        return (bytes + HugePage - 1) / HugePage * HugePage;
    }
};

template <class T> using LargeArray = std::vector<T, LargeArrayAllocator<T>>;

} // namespace Lib

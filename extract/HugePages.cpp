/*
 * Rounds the buffer's start up and its end down to 2 MB boundaries, and advises only the whole
 * huge pages between them.
 */
#include "HugePages.h"

#include <cstdint>
#include <sys/mman.h>

namespace pixtrawl {

void PreferHugePages(void* data, std::size_t bytes)
{
    constexpr std::uintptr_t HugePage = 2u << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + HugePage - 1) & ~(HugePage - 1);
    const std::uintptr_t last = (begin + bytes) & ~(HugePage - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

} // namespace pixtrawl

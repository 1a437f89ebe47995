#pragma once

#include <cstddef>

namespace pixtrawl {

// Asks the kernel to back a large, not yet written buffer with huge pages. A page
// of code makes several buffers of its own size in a row; with 4 KB pages most of
// the time goes into page faults. Harmless where the kernel does not support it.
void PreferHugePages(void* data, std::size_t bytes);

template <class Container>
void PreferHugePagesFor(Container& reserved)
{
    PreferHugePages(reserved.data(), reserved.capacity() * sizeof(*reserved.data()));
}

} // namespace pixtrawl

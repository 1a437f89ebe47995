#include "CliApp.h"

#include "extract/HugePages.h"

#include <cstdlib>
#include <iostream>
#include <malloc.h>
#include <sys/stat.h>

namespace {

// The pipeline builds and drops several buffers the size of the page in a row. Keep
// them all in one heap that is never handed back, backed by huge pages: with 4 KB
// pages most of the run would go into page faults.
void PrepareHeap()
{
    std::size_t expected = std::size_t{256} << 20;
    struct stat input {};
    if (::fstat(0, &input) == 0 && S_ISREG(input.st_mode))
        expected = static_cast<std::size_t>(input.st_size) * 6 + (std::size_t{16} << 20);
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(std::min<std::size_t>(expected * 2, 1u << 30)));
    mallopt(M_TOP_PAD, 64 << 20);
    if (void* block = std::malloc(expected)) {
        pixtrawl::PreferHugePages(block, expected);
        std::free(block);
    }
}

} // namespace

int main(int argc, char** argv)
{
    PrepareHeap();
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return pixtrawl::cli::RunCli(args, {std::cin, std::cout, std::cerr});
}

#include "CliApp.h"

#include <iostream>
#include <malloc.h>

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    // The pipeline builds and drops several page-sized buffers in a row: keep freed
    // memory in the heap for the next one instead of mapping fresh pages each time.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return pixtrawl::cli::RunCli(args, {std::cin, std::cout, std::cerr});
}

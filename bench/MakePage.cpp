// Writes generated page code of the given number of megabytes to standard output.
#include "PageGenerator.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const long megabytes = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 32;
    if (megabytes <= 0) {
        std::fprintf(stderr, "usage: pixtrawl-make-page MEGABYTES > FILE\n");
        return 2;
    }
    const std::string page = pixtrawl::bench::GeneratePage(static_cast<std::size_t>(megabytes) << 20);
    return std::fwrite(page.data(), 1, page.size(), stdout) == page.size() ? 0 : 1;
}

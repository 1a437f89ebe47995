// Saves each given picture file into a folder as a download saves what arrived: named
// by its format, WebP, AVIF and HEIC converted (bench/convert_vs_dwebp.sh times it).
#include "download/FileDescriptor.h"
#include "download/PartFile.h"
#include "download/PictureSaver.h"

#include <fcntl.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FOLDER PICTURE...\n", argv[0]);
        return 2;
    }
    const pixtrawl::FileDescriptor folder(::open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid()) {
        std::perror(argv[1]);
        return 2;
    }
    int failed = 0;
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        pixtrawl::PartFile arrived(folder.get(), std::to_string(i - 2) + ".jpg");
        if (arrived.openError() || !arrived.write(bytes)) {
            ++failed;
            continue;
        }
        const pixtrawl::DownloadOutcome saved =
            pixtrawl::SaveArrivedPicture(arrived, static_cast<std::int64_t>(bytes.size()), pixtrawl::PictureSaving{});
        if (!saved.saved()) {
            std::fprintf(stderr, "%s: %s\n", argv[i], saved.reason.c_str());
            ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}

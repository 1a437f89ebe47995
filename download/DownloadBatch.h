#pragma once

#include "BatchResult.h"

#include <functional>
#include <string>
#include <vector>

namespace pixtrawl {

class CodePage;
class UrlDownloader;

// Told the number of lines done after each line, skipped ones included.
using ProgressFunction = std::function<void(std::ptrdiff_t linesDone)>;

// One line of the source list as the batch takes it.
struct BatchLine {
    std::ptrdiff_t number = 0; // 0-based; names the file
    std::string text;          // as read (at most the read limit), in the list's code page
    bool tooLong = false;      // the line went on beyond the read limit
};

// Which address of a line the batch fetches.
enum class PictureChoice {
    AsWritten,     // the line's own address
    OriginalFirst, // the original behind a rendition address, the line's own when that fails
};

// Fetches the lines' pictures without retry, several at once as the downloader allows:
// each line that the kind test accepts is fetched into the open folder under its line
// number, from the address a browser would fetch for it. A line cut at the read limit
// fails, whatever its start holds, instead of being fetched cut or skipped. Lines that
// hold the same address share one fetch: the later ones get a copy of its file, or its
// failure. With OriginalFirst a line whose original differs from it is fetched at the
// original first; when that fails for any reason but a cancel, the line itself is
// fetched into the same file, whose name still follows the line as written. A picture
// below the settings' minimum size is skipped (BatchResult::tooSmall). progress
// counts the lines finished; failures come in line order. Stops at a cancel of the
// downloader, with the running downloads' files removed.
BatchResult RunDownloadBatch(UrlDownloader& downloader, const std::vector<BatchLine>& lines, int folderFd,
                             const CodePage& codePage, PictureChoice choice, const ProgressFunction& progress);

} // namespace pixtrawl

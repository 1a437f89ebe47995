#pragma once

#include "BatchResult.h"

#include <functional>
#include <string>
#include <vector>

namespace pixtrawl {

class UrlDownloader;

// Told the number of lines done after each line, skipped ones included.
using ProgressFunction = std::function<void(std::ptrdiff_t linesDone)>;

// Walks the lines in order, one download at a time and without retry: each line that
// the kind test accepts is fetched into the folder under its line number. Stops at a
// cancel of the downloader, with the current download's file removed.
BatchResult RunDownloadBatch(UrlDownloader& downloader, const std::vector<std::string>& lines,
                             const std::string& folder, const ProgressFunction& progress);

} // namespace pixtrawl

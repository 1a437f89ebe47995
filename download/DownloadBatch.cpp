#include "DownloadBatch.h"

#include "DownloadPaths.h"
#include "UrlDownloader.h"

namespace pixtrawl {

BatchResult RunDownloadBatch(UrlDownloader& downloader, const std::vector<std::string>& lines,
                             const std::string& folder, const ProgressFunction& progress)
{
    BatchResult result;
    const auto count = static_cast<std::ptrdiff_t>(lines.size());
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        if (downloader.CancelRequested()) {
            result.cancelled = true;
            return result;
        }
        const std::string& line = lines[static_cast<std::size_t>(i)];
        if (const auto extension = KindExtension(line)) {
            DownloadOutcome outcome = downloader.DownloadUrlToFile(line, TargetPath(folder, i, *extension));
            if (outcome.status == DownloadOutcome::Status::Cancelled) {
                result.cancelled = true;
                return result;
            }
            if (outcome.Saved())
                ++result.saved;
            else
                result.failures.push_back({i, line, std::move(outcome.reason)});
        } else {
            ++result.skipped;
        }
        result.linesDone = i + 1;
        if (progress)
            progress(result.linesDone);
    }
    return result;
}

} // namespace pixtrawl

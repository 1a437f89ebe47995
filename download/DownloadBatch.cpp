#include "DownloadBatch.h"

#include "DownloadPaths.h"
#include "DownloadTexts.h"
#include "UrlDownloader.h"
#include "WebAddress.h"
#include "extract/CodePage.h"

namespace pixtrawl {

BatchResult RunDownloadBatch(UrlDownloader& downloader, const std::vector<BatchLine>& lines,
                             const std::string& folder, const CodePage& codePage, const ProgressFunction& progress)
{
    BatchResult result;
    for (const BatchLine& line : lines) {
        if (downloader.CancelRequested()) {
            result.cancelled = true;
            return result;
        }
        if (const auto extension = KindExtension(line.text)) {
            if (line.tooLong) {
                result.failures.push_back({line.number, line.text, std::string(ReasonTooLong)});
            } else {
                DownloadOutcome outcome = downloader.DownloadUrlToFile(WebAddress(codePage.ToUtf8(line.text)),
                                                                       TargetPath(folder, line.number, *extension));
                if (outcome.status == DownloadOutcome::Status::Cancelled) {
                    result.cancelled = true;
                    return result;
                }
                if (outcome.Saved())
                    ++result.saved;
                else
                    result.failures.push_back({line.number, line.text, std::move(outcome.reason)});
            }
        } else {
            ++result.skipped;
        }
        ++result.linesDone;
        if (progress)
            progress(result.linesDone);
    }
    return result;
}

} // namespace pixtrawl

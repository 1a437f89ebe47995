#include "DownloadBatch.h"

#include "DownloadPaths.h"
#include "DownloadTexts.h"
#include "UrlDownloader.h"
#include "WebAddress.h"
#include "extract/CodePage.h"
#include "extract/OriginalAddress.h"

namespace pixtrawl {
namespace {

// Fetches one line's picture into the target as the choice says, counting originals and
// fallbacks into the result.
DownloadOutcome FetchPicture(UrlDownloader& downloader, const std::string& address, int folderFd,
                             const std::string& target, PictureChoice choice, BatchResult& result)
{
    if (choice == PictureChoice::OriginalFirst) {
        const std::string original = OriginalAddress(address);
        if (original != address) {
            DownloadOutcome outcome = downloader.DownloadUrlToFile(original, folderFd, target);
            if (outcome.Saved())
                ++result.originals;
            if (outcome.status != DownloadOutcome::Status::Failed)
                return outcome;
            // No original there (or not a picture, or too big): the rendition is better than nothing.
            outcome = downloader.DownloadUrlToFile(address, folderFd, target);
            if (outcome.Saved())
                ++result.fellBack;
            return outcome;
        }
    }
    DownloadOutcome outcome = downloader.DownloadUrlToFile(address, folderFd, target);
    // An address without a rendition tail is its own original.
    if (outcome.Saved() && choice == PictureChoice::OriginalFirst)
        ++result.originals;
    return outcome;
}

} // namespace

BatchResult RunDownloadBatch(UrlDownloader& downloader, const std::vector<BatchLine>& lines, int folderFd,
                             const CodePage& codePage, PictureChoice choice, const ProgressFunction& progress)
{
    BatchResult result;
    result.originalsAsked = choice == PictureChoice::OriginalFirst;
    for (const BatchLine& line : lines) {
        if (downloader.CancelRequested()) {
            result.cancelled = true;
            return result;
        }
        const auto extension = KindExtension(line.text);
        if (line.tooLong) {
            // What the kind test saw is only the line's start: the rest may name a picture.
            result.failures.push_back({line.number, line.text, std::string(ReasonTooLong)});
        } else if (extension) {
            DownloadOutcome outcome = FetchPicture(downloader, WebAddress(codePage.ToUtf8(line.text)), folderFd,
                                                   FileName(line.number, *extension), choice, result);
            if (outcome.status == DownloadOutcome::Status::Cancelled) {
                result.cancelled = true;
                return result;
            }
            if (outcome.Saved())
                ++result.saved;
            else
                result.failures.push_back({line.number, line.text, std::move(outcome.reason)});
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

#pragma once

#include "BatchResult.h"
#include "DownloadOutcome.h"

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
    bool unticked = false;     // the user chose not to save it: skipped, counted apart
};

// Which address of a line the batch fetches.
enum class PictureChoice {
    AsWritten,     // the line's own address
    OriginalFirst, // the original behind a rendition address, the line's own when that fails
};

// How a picture at hand was fetched.
enum class KnownPicture {
    Missing,  // not at hand: it is fetched
    AsAsked,  // as the choice asks (the original, when it is asked for)
    FellBack, // the line's own address, the original having failed
};

// Puts a whole picture of the address, as the choice fetches it, under fileName in the
// folder, when one is at hand (fetched before), in place of a fetch.
using TakeKnownPicture = std::function<KnownPicture(const std::string& address, PictureChoice choice, int folderFd,
                                                    const std::string& fileName)>;
// Told of the end of each line whose picture was fetched, copied or taken, when it ends;
// fellBack when the line's own address was saved after its original failed.
using PictureEnded = std::function<void(const BatchLine& line, const DownloadOutcome& outcome, bool fellBack)>;

// What a batch tells and asks on its way; each may be empty. pictureStarted is told
// of the line whose picture the downloader is given first.
struct BatchHooks {
    ProgressFunction progress;
    TakeKnownPicture takeKnown;
    PictureEnded pictureEnded;
    std::function<void(const BatchLine& line)> pictureStarted;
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
// counts the lines finished; failures come in line order. Unticked lines are skipped.
// Stops at a cancel of the downloader, with the running downloads' files removed.
BatchResult RunDownloadBatch(UrlDownloader& downloader, const std::vector<BatchLine>& lines, int folderFd,
                             const CodePage& codePage, PictureChoice choice, const BatchHooks& hooks);
inline BatchResult RunDownloadBatch(UrlDownloader& downloader, const std::vector<BatchLine>& lines, int folderFd,
                                    const CodePage& codePage, PictureChoice choice, const ProgressFunction& progress)
{
    return RunDownloadBatch(downloader, lines, folderFd, codePage, choice, BatchHooks{progress, {}, {}, {}});
}

} // namespace pixtrawl

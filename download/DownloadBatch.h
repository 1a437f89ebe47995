#pragma once

#include "BatchResult.h"
#include "PictureSignature.h"
#include "DownloadOutcome.h"
#include "PictureSaving.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pixtrawl {

class CodePage;
class UrlDownloader;

// What a batch tells as it goes: a line's transfer started or ended, or a line was
// finished (saved, failed or skipped).
struct BatchProgress {
    enum class Event { LineDone, FetchStarted, FetchEnded };
    Event event = Event::LineDone;
    std::ptrdiff_t linesDone = 0;  // the lines finished so far, skipped ones included
    std::ptrdiff_t lineNumber = 0; // with FetchStarted and FetchEnded: the line, as its file is named

    bool operator==(const BatchProgress&) const = default;
};

using ProgressFunction = std::function<void(const BatchProgress& progress)>;

// Where a line's file goes when it is not named by its number in the batch's folder.
struct BatchTarget {
    int folderFd = -1; // open while the batch runs
    std::string fileName;
    BodyKind kind = BodyKind::Picture;
    // How messages name the file (a path within the run's folder).
    std::string label;
};

// One line of the source list as the batch takes it.
struct BatchLine {
    std::ptrdiff_t number = 0; // 0-based; names the file
    std::string text;          // as read (at most the read limit), in the list's code page; UTF-8 with a target
    bool tooLong = false;      // the line went on beyond the read limit
    bool unticked = false;     // the user chose not to save it: skipped, counted apart
    // Set: the file's place and kind, and no kind test; unset: the number and the kind
    // test name the picture in the batch's folder.
    std::optional<BatchTarget> target;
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

// A picture at hand and how it was saved (SaveArrivedPicture's outcome: it may have
// failed to convert).
struct TakenPicture {
    KnownPicture known = KnownPicture::Missing;
    DownloadOutcome outcome;
};

// Saves a whole picture of the address, as the choice fetches it, for the planned name
// in the folder as a fetch saves it, when one is at hand (fetched before), in place of a
// fetch.
using TakeKnownPicture = std::function<TakenPicture(const std::string& address, PictureChoice choice, int folderFd,
                                                    const std::string& plannedName, const PictureSaving& saving)>;
// Told of the end of each line whose picture was fetched, copied or taken, when it ends;
// fellBack when the line's own address was saved after its original failed.
using PictureEnded = std::function<void(const BatchLine& line, const DownloadOutcome& outcome, bool fellBack)>;

// What a batch tells and asks on its way; each may be empty.
struct BatchHooks {
    ProgressFunction progress;
    TakeKnownPicture takeKnown;
    PictureEnded pictureEnded;
};

// Fetches the lines' pictures without retry, several at once as the downloader allows:
// each line that the kind test accepts is fetched into the open folder under its line
// number, from the address a browser would fetch for it, and saved as SaveArrivedPicture
// names and converts it (the downloader's settings tell whether formats are kept). A line cut at the read limit
// fails, whatever its start holds, instead of being fetched cut or skipped. Lines that
// hold the same address share one fetch: the later ones get a copy of its file, or its
// failure. With OriginalFirst a line whose original differs from it is fetched at the
// original first; when that fails for any reason but a cancel, the line itself is
// fetched into the same file, whose name still follows the line as written. A picture
// below the settings' minimum size is skipped (BatchResult::tooSmall); unticked lines
// are skipped and counted apart. progress counts the lines finished, and tells when a
// line's transfer starts and when it ends (a line fetched at its original and then as
// written is one transfer from the first start to the last end); failures come in line
// order. Stops at a cancel of the downloader, with the running downloads' files removed.
BatchResult RunDownloadBatch(UrlDownloader& downloader, const std::vector<BatchLine>& lines, int folderFd,
                             const CodePage& codePage, PictureChoice choice, const BatchHooks& hooks);
inline BatchResult RunDownloadBatch(UrlDownloader& downloader, const std::vector<BatchLine>& lines, int folderFd,
                                    const CodePage& codePage, PictureChoice choice, const ProgressFunction& progress)
{
    return RunDownloadBatch(downloader, lines, folderFd, codePage, choice, BatchHooks{progress, {}, {}});
}

} // namespace pixtrawl

#include "DownloadBatch.h"

#include "DownloadPaths.h"
#include "DownloadTexts.h"
#include "PartFile.h"
#include "PictureSaver.h"
#include "UrlDownloader.h"
#include "WebAddress.h"
#include "extract/CodePage.h"
#include "extract/OriginalAddress.h"

#include <algorithm>
#include <deque>
#include <unordered_map>

namespace pixtrawl {
namespace {

// Which address of its line a fetch is after.
enum class Stage {
    Own,      // the line's own address
    Original, // the original behind the line's rendition address
    FallBack, // the line's own address again, after its original failed
};

// One batch: hands the downloader the lines' pictures as it has room for them, and
// turns their ends into the lines' results. An address that several lines hold is
// fetched once, for the first of them; the others get a copy of its file, or its failure.
class BatchRun final {
public:
    BatchRun(UrlDownloader& downloader, const std::vector<BatchLine>& lines, int folderFd, const CodePage& codePage,
             PictureChoice choice, const BatchHooks& hooks)
        : m_downloader(downloader),
          m_lines(lines),
          m_folderFd(folderFd),
          m_codePage(codePage),
          m_choice(choice),
          m_hooks(hooks)
    {
        m_result.originalsAsked = choice == PictureChoice::OriginalFirst;
        // Only a whole item's lines carry their own targets.
        m_result.kindsApart =
            std::any_of(lines.begin(), lines.end(), [](const BatchLine& line) { return line.target.has_value(); });
    }

    BatchResult run()
    {
        m_downloader.fetchAll([this] { return next(); },
                              [this](std::size_t id, DownloadOutcome outcome) { ended(id, std::move(outcome)); });
        // A cancel that came after the last line changed nothing.
        m_result.cancelled = m_result.linesDone < static_cast<std::ptrdiff_t>(m_lines.size()) &&
                             (m_cancelled || m_downloader.cancelRequested());
        for (std::vector<FailedLine>* lines : {&m_result.failures, &m_result.tooSmall})
            std::stable_sort(lines->begin(), lines->end(),
                             [](const FailedLine& a, const FailedLine& b) { return a.lineNumber < b.lineNumber; });
        return std::move(m_result);
    }

private:
    // An address fetched for its first line, and the later lines that want it too.
    struct Picture {
        BatchTarget file;
        bool ended = false;
        DownloadOutcome outcome;
        Stage savedFrom = Stage::Own;
        std::vector<std::size_t> waiting; // indexes of lines
    };
    // A fetch that runs, by the index of its line.
    struct InFlight {
        std::string address; // the line's own, as a browser sends it
        Stage stage = Stage::Own;
    };

    std::optional<UrlDownloader::Fetch> next()
    {
        if (!m_again.empty()) {
            UrlDownloader::Fetch fetch = std::move(m_again.front());
            m_again.pop_front();
            return fetch;
        }
        while (m_nextLine < m_lines.size()) {
            const std::size_t index = m_nextLine++;
            if (std::optional<UrlDownloader::Fetch> fetch = take(index))
                return fetch;
        }
        return std::nullopt;
    }

    // The fetch that the line needs, or nothing when its result is known at once.
    std::optional<UrlDownloader::Fetch> take(std::size_t index)
    {
        const BatchLine& line = m_lines[index];
        if (line.unticked) {
            ++m_result.unticked;
            return lineDone();
        }
        // What the kind test saw of a cut line is only its start: the rest may name a picture.
        if (line.tooLong)
            return fail(line, std::string(ReasonTooLong));
        std::optional<BatchTarget> file = targetOf(line);
        if (!file) {
            ++m_result.skipped;
            return lineDone();
        }
        std::string address = WebAddress(line.target ? line.text : m_codePage.toUtf8(line.text));
        const auto [known, fresh] = m_pictures.try_emplace(address, Picture{*file, false, {}, Stage::Own, {}});
        if (!fresh) {
            if (known->second.ended)
                copy(index, known->second);
            else
                known->second.waiting.push_back(index);
            return std::nullopt;
        }
        if (m_hooks.takeKnown) {
            TakenPicture taken =
                m_hooks.takeKnown(address, m_choice, file->folderFd, file->fileName, m_downloader.settings().saving);
            if (taken.known != KnownPicture::Missing) {
                Picture& picture = takenPicture(address, std::move(taken));
                settle(line, picture);
                return std::nullopt;
            }
        }
        Stage stage = Stage::Own;
        std::string first = address;
        if (m_choice == PictureChoice::OriginalFirst) {
            std::string original = OriginalAddress(address);
            if (original != address) {
                first = std::move(original);
                stage = Stage::Original;
            }
        }
        m_inFlight[index] = InFlight{std::move(address), stage};
        tell(BatchProgress::Event::FetchStarted, line.number);
        return UrlDownloader::Fetch{index, std::move(first), file->folderFd, file->fileName, file->kind};
    }

    // Where the line's file goes; nothing for a line that the kind test skips.
    std::optional<BatchTarget> targetOf(const BatchLine& line) const
    {
        if (line.target)
            return line.target;
        const auto extension = KindExtension(line.text);
        if (!extension)
            return std::nullopt;
        return BatchTarget{.folderFd = m_folderFd,
                           .fileName = FileName(line.number, *extension),
                           .kind = BodyKind::Picture,
                           .label = {}};
    }

    void ended(std::size_t index, DownloadOutcome outcome)
    {
        const auto found = m_inFlight.find(index);
        if (outcome.status == DownloadOutcome::Status::Cancelled) {
            m_cancelled = true;
            m_inFlight.erase(found);
            tell(BatchProgress::Event::FetchEnded, m_lines[index].number);
            return;
        }
        InFlight& fetch = found->second;
        Picture& picture = m_pictures.at(fetch.address);
        // No original there (or not a picture, or too big): the rendition is better than
        // nothing. An original too small has no bigger rendition.
        if (fetch.stage == Stage::Original && outcome.status == DownloadOutcome::Status::Failed) {
            fetch.stage = Stage::FallBack;
            m_again.push_back(UrlDownloader::Fetch{index, fetch.address, picture.file.folderFd, picture.file.fileName,
                                                   picture.file.kind});
            return;
        }
        picture.ended = true;
        picture.outcome = std::move(outcome);
        picture.savedFrom = fetch.stage;
        m_inFlight.erase(found);
        tell(BatchProgress::Event::FetchEnded, m_lines[index].number);
        settle(m_lines[index], picture);
        for (const std::size_t waiting : std::exchange(picture.waiting, {}))
            copy(waiting, picture);
    }

    // A later line of the same address: a copy of the first line's file, or its failure.
    void copy(std::size_t index, const Picture& picture)
    {
        const BatchLine& line = m_lines[index];
        if (picture.outcome.saved()) {
            const BatchTarget file = *targetOf(line);
            const DownloadOutcome copied =
                CopySavedPicture(picture.file.folderFd, picture.outcome, file.folderFd, file.fileName);
            if (!copied.saved()) {
                fail(line, copied.reason);
                return;
            }
        }
        settle(line, picture);
    }

    // A picture taken from what is at hand ends at once, as a fetch would have.
    Picture& takenPicture(const std::string& address, TakenPicture taken)
    {
        Picture& picture = m_pictures.at(address);
        picture.ended = true;
        picture.outcome = std::move(taken.outcome);
        picture.savedFrom = taken.known == KnownPicture::FellBack ? Stage::FallBack : Stage::Own;
        return picture;
    }

    void settle(const BatchLine& line, const Picture& picture)
    {
        if (m_hooks.pictureEnded)
            m_hooks.pictureEnded(line, picture.outcome, picture.savedFrom == Stage::FallBack);
        if (picture.outcome.status == DownloadOutcome::Status::TooSmall) {
            ++m_result.skipped;
            m_result.tooSmall.push_back(
                {.lineNumber = line.number, .address = line.text, .reason = picture.outcome.reason, .label = {}});
            lineDone();
            return;
        }
        if (!picture.outcome.saved()) {
            fail(line, picture.outcome.reason);
            return;
        }
        ++m_result.saved;
        if (picture.outcome.converted)
            ++m_result.converted;
        if (line.target && line.target->kind == BodyKind::Video) {
            ++m_result.savedVideos; // a video has no original
            lineDone();
            return;
        }
        // An address without a rendition tail is its own original.
        if (m_choice == PictureChoice::OriginalFirst && picture.savedFrom != Stage::FallBack)
            ++m_result.originals;
        if (picture.savedFrom == Stage::FallBack)
            ++m_result.fellBack;
        lineDone();
    }

    std::nullopt_t fail(const BatchLine& line, std::string reason)
    {
        const bool video = line.target && line.target->kind == BodyKind::Video;
        m_result.failures.push_back({.lineNumber = line.number,
                                     .address = line.text,
                                     .reason = std::move(reason),
                                     .label = line.target ? line.target->label : "",
                                     .video = video});
        return lineDone();
    }

    std::nullopt_t lineDone()
    {
        ++m_result.linesDone;
        tell(BatchProgress::Event::LineDone, 0);
        return std::nullopt;
    }

    void tell(BatchProgress::Event event, std::ptrdiff_t lineNumber)
    {
        if (m_hooks.progress)
            m_hooks.progress({event, m_result.linesDone, lineNumber});
    }

    UrlDownloader& m_downloader;
    const std::vector<BatchLine>& m_lines;
    const int m_folderFd;
    const CodePage& m_codePage;
    const PictureChoice m_choice;
    const BatchHooks& m_hooks;
    BatchResult m_result;
    std::size_t m_nextLine = 0;
    bool m_cancelled = false;
    // Second addresses to fetch before any new line.
    std::deque<UrlDownloader::Fetch> m_again;
    std::unordered_map<std::string, Picture> m_pictures;
    std::unordered_map<std::size_t, InFlight> m_inFlight;
};

} // namespace

BatchResult RunDownloadBatch(UrlDownloader& downloader, const std::vector<BatchLine>& lines, int folderFd,
                             const CodePage& codePage, PictureChoice choice, const BatchHooks& hooks)
{
    return BatchRun(downloader, lines, folderFd, codePage, choice, hooks).run();
}

} // namespace pixtrawl

#include "DownloadCommand.h"

#include "BatchExecutor.h"
#include "DownloadCommandUi.h"
#include "DownloadTexts.h"
#include "DownloadPaths.h"
#include "RunFolder.h"
#include "extract/LineList.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <stdexcept>

namespace pixtrawl {
namespace {

int ProgressValue(std::ptrdiff_t value) { return static_cast<int>(std::clamp<std::ptrdiff_t>(value, 0, INT_MAX)); }

} // namespace

struct DownloadCommand::RunState {
    // The folder is this run's alone until the run ends, retries included.
    RunFolder folder;
    std::vector<BatchLine> all;
    // The lines of the pass that runs: all of them, then the failed ones again.
    std::vector<BatchLine> lines;
    bool retry = false;
    DownloadCommandResult result;
    Finished finished;
};

DownloadCommand::DownloadCommand(DownloadCommandUi& ui, BatchExecutor& executor, CodePage codePage,
                                 DownloadSettings settings)
    : m_ui(ui), m_executor(executor), m_codePage(std::move(codePage)), m_downloader(settings)
{
}

DownloadCommand::~DownloadCommand() = default;

void DownloadCommand::Start(const LineList& source, std::string_view dateStamp, Finished finished)
{
    // A cancelled picker gives no folder; going on would write below the root.
    const std::string baseFolder = m_ui.PickBaseFolder();
    if (baseFolder.empty()) {
        finished({}, {});
        return;
    }
    Download(source, DownloadFolderFor(baseFolder, dateStamp), true, std::move(finished));
}

void DownloadCommand::StartInto(const LineList& source, const std::string& folder, Finished finished)
{
    Download(source, folder, false, std::move(finished));
}

DownloadCommandResult DownloadCommand::Run(const LineList& source, std::string_view dateStamp)
{
    return Wait([&](Finished finished) { Start(source, dateStamp, std::move(finished)); });
}

DownloadCommandResult DownloadCommand::RunInto(const LineList& source, const std::string& folder)
{
    return Wait([&](Finished finished) { StartInto(source, folder, std::move(finished)); });
}

DownloadCommandResult DownloadCommand::Wait(const std::function<void(Finished)>& start)
{
    std::optional<DownloadCommandResult> result;
    std::exception_ptr error;
    start([&](DownloadCommandResult end, std::exception_ptr failure) {
        result = std::move(end);
        error = failure;
    });
    if (error)
        std::rethrow_exception(error);
    if (!result)
        throw std::logic_error("The download command was run to its end with an executor that fetches elsewhere");
    return *result;
}

void DownloadCommand::Download(const LineList& source, const std::string& wanted, bool freshFolder, Finished finished)
{
    if (m_run)
        throw std::logic_error("A download is already running");
    DownloadCommandResult result;
    // Checked before any folder is made, so an empty list leaves nothing behind.
    const std::ptrdiff_t lineCount = source.LineCount();
    if (lineCount <= 0) {
        result.end = DownloadCommandEnd::NothingToDownload;
        m_ui.ShowNotice(NothingToDownloadMessage);
        finished(std::move(result), {});
        return;
    }

    auto run = std::make_unique<RunState>();
    const std::optional<std::string> notMade =
        freshFolder ? RunFolder::claimFresh(wanted, run->folder) : RunFolder::claimExisting(wanted, run->folder);
    if (notMade) {
        result.end = DownloadCommandEnd::FolderNotMade;
        m_ui.ShowError(std::string(FolderNotMadeMessage) + run->folder.path() + "（" + *notMade + "）");
        finished(std::move(result), {});
        return;
    }
    run->result.folder = run->folder.path();
    run->finished = std::move(finished);
    // The window may not be read from the worker thread: take the lines now.
    run->all.reserve(static_cast<std::size_t>(lineCount));
    for (std::ptrdiff_t i = 0; i < lineCount; ++i)
        run->all.push_back(
            {i, source.LineAt(i), source.FullLine(i).size() > LineList::MaxLineRead, m_unticked && m_unticked(i)});
    m_run = std::move(run);
    StartPass(m_run->all);
}

void DownloadCommand::StartPass(std::vector<BatchLine> lines)
{
    m_run->lines = std::move(lines);
    const int total = ProgressValue(static_cast<std::ptrdiff_t>(m_run->lines.size()));
    m_ui.SetProgressPosition(0);
    m_ui.SetProgressMaximum(total);
    m_ui.SetRunning(true);
    const int folderFd = m_run->folder.fd();
    const std::vector<BatchLine>& passLines = m_run->lines;
    m_executor.Start(
        [this, &passLines, folderFd](const ProgressFunction& progress) {
            return RunDownloadBatch(m_downloader, passLines, folderFd, m_codePage, m_choice,
                                    BatchHooks{progress, m_takeKnown, {}, {}});
        },
        [this](std::ptrdiff_t linesDone) { m_ui.SetProgressPosition(ProgressValue(linesDone)); },
        [this](BatchResult batch, std::exception_ptr error) { PassDone(batch, error); },
        // The executor gives up waiting only when the program ends: no more messages.
        [this] { RequestCancel(); });
}

void DownloadCommand::PassDone(const BatchResult& batch, std::exception_ptr error)
{
    m_ui.SetRunning(false);
    if (!error) {
        try {
            if (GoOn(batch))
                return;
        } catch (...) {
            error = std::current_exception();
        }
    }
    Finish(error);
}

bool DownloadCommand::GoOn(const BatchResult& batch)
{
    DownloadCommandResult& result = m_run->result;
    if (m_run->retry) {
        result.batch.saved += batch.saved;
        result.batch.originals += batch.originals;
        result.batch.fellBack += batch.fellBack;
        result.batch.failures = batch.failures;
        result.batch.skipped += batch.skipped;
        result.batch.tooSmall.insert(result.batch.tooSmall.end(), batch.tooSmall.begin(), batch.tooSmall.end());
        result.batch.cancelled = batch.cancelled;
    } else {
        result.batch = batch;
    }
    if (batch.cancelled) {
        result.end = m_quiet.load() ? DownloadCommandEnd::Cancelled : DownloadCommandEnd::Stopped;
        if (result.end == DownloadCommandEnd::Stopped)
            m_ui.ShowNotice(StoppedText(result.batch, result.folder));
        return false;
    }
    m_ui.SetProgressPosition(ProgressValue(static_cast<std::ptrdiff_t>(m_run->lines.size())));
    result.end = DownloadCommandEnd::Completed;
    if (result.batch.failures.empty()) {
        m_ui.ShowNotice(CompletionText(result.batch, result.folder));
    } else if (m_ui.AskYesNo(RetryOfferText(result.batch, result.folder))) {
        // The failed lines again, under the same names in the same folder.
        std::vector<BatchLine> again;
        for (const FailedLine& failure : result.batch.failures)
            again.push_back(m_run->all[static_cast<std::size_t>(failure.lineNumber)]);
        m_run->retry = true;
        StartPass(std::move(again));
        return true;
    }
    m_ui.OpenFolder(result.folder);
    return false;
}

void DownloadCommand::Finish(std::exception_ptr error)
{
    const std::unique_ptr<RunState> run = std::move(m_run);
    const Finished finished = std::move(run->finished);
    DownloadCommandResult result = std::move(run->result);
    run->folder.release();
    finished(std::move(result), error);
}

} // namespace pixtrawl

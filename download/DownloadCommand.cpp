#include "DownloadCommand.h"

#include "BatchExecutor.h"
#include "DownloadCommandUi.h"
#include "DownloadTexts.h"
#include "DownloadPaths.h"
#include "PackageFolders.h"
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
    // The item folders of a package run.
    std::unique_ptr<PackageFolders> package;
    std::vector<BatchLine> all;
    // The lines of the pass that runs: all of them, then the failed ones again.
    std::vector<BatchLine> lines;
    bool retry = false;
    PictureChoice choice = PictureChoice::AsWritten;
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
    StartFresh(LinesOf(source), dateStamp, std::move(finished));
}

void DownloadCommand::StartInto(const LineList& source, const std::string& folder, Finished finished)
{
    Download(LinesOf(source), folder, false, std::move(finished));
}

void DownloadCommand::StartPackage(std::vector<PackageItem> items, std::string_view dateStamp, Finished finished)
{
    StartFresh(PackageOf(std::move(items)), dateStamp, std::move(finished));
}

void DownloadCommand::StartPackageInto(std::vector<PackageItem> items, const std::string& folder, Finished finished)
{
    Download(PackageOf(std::move(items)), folder, false, std::move(finished));
}

DownloadCommandResult DownloadCommand::Run(const LineList& source, std::string_view dateStamp)
{
    return Wait([&](Finished finished) { Start(source, dateStamp, std::move(finished)); });
}

DownloadCommandResult DownloadCommand::RunInto(const LineList& source, const std::string& folder)
{
    return Wait([&](Finished finished) { StartInto(source, folder, std::move(finished)); });
}

DownloadCommandResult DownloadCommand::RunPackage(std::vector<PackageItem> items, std::string_view dateStamp)
{
    return Wait([&](Finished finished) { StartPackage(std::move(items), dateStamp, std::move(finished)); });
}

DownloadCommandResult DownloadCommand::RunPackageInto(std::vector<PackageItem> items, const std::string& folder)
{
    return Wait([&](Finished finished) { StartPackageInto(std::move(items), folder, std::move(finished)); });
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

DownloadCommand::Contents DownloadCommand::LinesOf(const LineList& source) const
{
    // The window may not be read from the worker thread: the lines are taken now.
    const std::ptrdiff_t lineCount = source.LineCount();
    std::vector<BatchLine> lines;
    lines.reserve(static_cast<std::size_t>(std::max<std::ptrdiff_t>(lineCount, 0)));
    for (std::ptrdiff_t i = 0; i < lineCount; ++i)
        lines.push_back(
            {i, source.LineAt(i), source.FullLine(i).size() > LineList::MaxLineRead, m_unticked && m_unticked(i)});
    return {lines.size(), std::nullopt, [lines = std::move(lines)](RunState& run) mutable {
                run.all = std::move(lines);
                return std::optional<std::string>();
            }};
}

DownloadCommand::Contents DownloadCommand::PackageOf(std::vector<PackageItem> items)
{
    std::size_t files = 0;
    for (const PackageItem& item : items)
        files += PlanPackage(item.contents).files.size();
    // A seller relisting an item wants its pictures whole: originals first, always.
    return {files, PictureChoice::OriginalFirst, [items = std::move(items)](RunState& run) mutable {
                run.package = std::make_unique<PackageFolders>();
                if (auto notMade = run.package->make(run.folder.fd(), std::move(items)))
                    return notMade;
                run.all = run.package->lines();
                return std::optional<std::string>();
            }};
}

void DownloadCommand::StartFresh(Contents contents, std::string_view dateStamp, Finished finished)
{
    // Checked before the picker and before any folder is made: an empty list leaves
    // nothing behind.
    if (contents.count == 0) {
        NothingToDownload(std::move(finished));
        return;
    }
    // A cancelled picker gives no folder; going on would write below the root.
    const std::string baseFolder = m_ui.PickBaseFolder();
    if (baseFolder.empty()) {
        finished({}, {});
        return;
    }
    Download(std::move(contents), DownloadFolderFor(baseFolder, dateStamp), true, std::move(finished));
}

void DownloadCommand::NothingToDownload(Finished finished)
{
    DownloadCommandResult result;
    result.end = DownloadCommandEnd::NothingToDownload;
    m_ui.ShowNotice(NothingToDownloadMessage);
    finished(std::move(result), {});
}

void DownloadCommand::Download(Contents contents, const std::string& wanted, bool freshFolder, Finished finished)
{
    if (m_run)
        throw std::logic_error("A download is already running");
    if (contents.count == 0) {
        NothingToDownload(std::move(finished));
        return;
    }
    DownloadCommandResult result;
    auto run = std::make_unique<RunState>();
    std::optional<std::string> notMade =
        freshFolder ? RunFolder::claimFresh(wanted, run->folder) : RunFolder::claimExisting(wanted, run->folder);
    if (!notMade)
        notMade = contents.prepare(*run);
    if (notMade) {
        result.end = DownloadCommandEnd::FolderNotMade;
        m_ui.ShowError(std::string(FolderNotMadeMessage) + run->folder.path() + "（" + *notMade + "）");
        run->folder.release();
        finished(std::move(result), {});
        return;
    }
    run->result.folder = run->folder.path();
    run->choice = contents.choice.value_or(m_choice);
    run->finished = std::move(finished);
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
        [this, &passLines, folderFd, choice = m_run->choice](const ProgressFunction& progress) {
            return RunDownloadBatch(m_downloader, passLines, folderFd, m_codePage, choice,
                                    BatchHooks{progress, m_takeKnown, {}});
        },
        [this](const BatchProgress& progress) {
            if (progress.event == BatchProgress::Event::LineDone)
                m_ui.SetProgressPosition(ProgressValue(progress.linesDone));
            else
                m_ui.SetLineFetching(progress.lineNumber, progress.event == BatchProgress::Event::FetchStarted);
        },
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
    if (m_run->package) {
        // What arrived is described even when the run stops; a summary that cannot be
        // written is an error of the run.
        if (const auto error = m_run->package->writeSummaries(batch.failures, SummaryDate()))
            throw std::runtime_error(std::string(FolderNotMadeMessage) + *error);
    }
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

/*
 * Drives one download run at a time through a chain of steps that each go on from a callback. A
 * start method captures the contents, begin stores a RunState in m_run, startFresh asks for a base
 * folder, download claims the folder and prepares the lines, startPass hands them to the executor,
 * and passDone and report show the outcome and may start a retry pass. Each step after a callback
 * runs through goOnWith, so a thrown error ends the run through finish, which clears m_run,
 * releases the folder and calls the caller's Finished. Questions are numbered by openQuestion, and
 * answered accepts only the newest one, so an answer that comes after a stop or cancel is dropped.
 */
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
#include <set>
#include <optional>
#include <stdexcept>

namespace pixtrawl {
namespace {

// Clamps a count into the int range the progress bar takes: -3 gives 0, and a count above INT_MAX
// gives INT_MAX.
int ProgressValue(std::ptrdiff_t value) { return static_cast<int>(std::clamp<std::ptrdiff_t>(value, 0, INT_MAX)); }

// The items that were not saved whole, each with why, after the box's text.
std::string WithItemFailures(std::string text, const std::vector<PackageFailure>& failures)
{
    if (failures.empty())
        return text;
    // An item can fail more than once; its failures stand together, each under its folder.
    std::set<std::string_view> items;
    for (const PackageFailure& failure : failures)
        items.insert(std::string_view(failure.path).substr(0, failure.path.find('/')));
    text += "\n未保存完整的宝贝 " + std::to_string(items.size()) + " 个：";
    // Items are counted, but failures are listed: at most ListedFailureCount of them, and the rest
    // are only counted in the closing line.
    for (std::size_t i = 0; i < failures.size() && i < ListedFailureCount; ++i)
        text += "\n" + failures[i].path + "：" + failures[i].reason;
    if (failures.size() > ListedFailureCount)
        text += "\n……另有 " + std::to_string(failures.size() - ListedFailureCount) + " 个";
    return text;
}

} // namespace

struct DownloadCommand::RunState {
    // What the run fetches, until its folder is claimed.
    Contents contents;
    // The folder is this run's alone until the run ends, retries included.
    RunFolder folder;
    // The item folders of a package run.
    std::unique_ptr<PackageFolders> package;
    // Every line of the run, filled by contents.prepare; retryOrEnd indexes it by a failure's
    // lineNumber, so a line's number is taken as its position here.
    std::vector<BatchLine> all;
    // The lines of the pass that runs: all of them, then the failed ones again.
    std::vector<BatchLine> lines;
    // Set once a retry pass starts; report then adds the pass's counts to the earlier ones instead
    // of replacing them.
    bool retry = false;
    // Fixed when the folder is claimed, from the contents or else m_choice, so a later
    // setPictureChoice changes neither this run nor its retries.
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

void DownloadCommand::start(const LineList& source, std::string_view dateStamp, Finished finished)
{
    startFresh(linesOf(source), dateStamp, std::move(finished));
}

// Skips the picker: the given folder is claimed as an existing one rather than as a fresh day
// folder; goOnWith runs the lambda at once, while folder is still alive.
void DownloadCommand::startInto(const LineList& source, const std::string& folder, Finished finished)
{
    begin(linesOf(source), std::move(finished));
    goOnWith([&] { download(folder, false); });
}

void DownloadCommand::startPackage(std::vector<PackageItem> items, std::string_view dateStamp, Finished finished)
{
    startFresh(packageOf(std::move(items)), dateStamp, std::move(finished));
}

void DownloadCommand::startPackageInto(std::vector<PackageItem> items, const std::string& folder, Finished finished)
{
    begin(packageOf(std::move(items)), std::move(finished));
    goOnWith([&] { download(folder, false); });
}

DownloadCommandResult DownloadCommand::run(const LineList& source, std::string_view dateStamp)
{
    return wait([&](Finished finished) { start(source, dateStamp, std::move(finished)); });
}

DownloadCommandResult DownloadCommand::runInto(const LineList& source, const std::string& folder)
{
    return wait([&](Finished finished) { startInto(source, folder, std::move(finished)); });
}

DownloadCommandResult DownloadCommand::runPackage(std::vector<PackageItem> items, std::string_view dateStamp)
{
    return wait([&](Finished finished) { startPackage(std::move(items), dateStamp, std::move(finished)); });
}

DownloadCommandResult DownloadCommand::runPackageInto(std::vector<PackageItem> items, const std::string& folder)
{
    return wait([&](Finished finished) { startPackageInto(std::move(items), folder, std::move(finished)); });
}

// Collects the end through a Finished that stores it; an executor that fetches on another thread
// leaves result unset when start returns, which becomes a logic_error rather than an empty result.
DownloadCommandResult DownloadCommand::wait(const std::function<void(Finished)>& start)
{
    std::optional<DownloadCommandResult> result;
    std::exception_ptr error;
    start([&](DownloadCommandResult end, std::exception_ptr failure) {
        result = std::move(end);
        error = failure;
    });
    // An error that ended the run reaches the caller of run as an exception.
    if (error)
        std::rethrow_exception(error);
    if (!result)
        throw std::logic_error("The download command was run to its end with an executor that fetches elsewhere");
    return *result;
}

DownloadCommand::Contents DownloadCommand::linesOf(const LineList& source) const
{
    // The window may not be read from the worker thread: the lines are taken now.
    const std::ptrdiff_t lineCount = source.lineCount();
    std::vector<BatchLine> lines;
    lines.reserve(static_cast<std::size_t>(std::max<std::ptrdiff_t>(lineCount, 0)));
    for (std::ptrdiff_t i = 0; i < lineCount; ++i)
        lines.push_back({.number = i,
                         .text = source.lineAt(i),
                         .tooLong = source.fullLine(i).size() > LineList::MaxLineRead,
                         .unticked = m_unticked && m_unticked(i),
                         .target = std::nullopt});
    // The count is taken before the lines move into the prepare closure, which must be mutable to
    // move them out; this prepare never fails.
    return {lines.size(), std::nullopt, [lines = std::move(lines)](RunState& run) mutable {
                run.all = std::move(lines);
                return std::optional<std::string>();
            }};
}

// The count is the items' files, not lines, so items without any file end as NothingToDownload.
DownloadCommand::Contents DownloadCommand::packageOf(std::vector<PackageItem> items)
{
    std::size_t files = 0;
    for (const PackageItem& item : items)
        files += PackageFileCount(item.contents);
    // A seller relisting an item wants its pictures whole: originals first, always.
    return {files, PictureChoice::OriginalFirst, [items = std::move(items)](RunState& run) mutable {
                // The item folders are made inside the claimed run folder through its descriptor,
                // so they can only be made in prepare, after the claim; the run's lines come from
                // them.
                run.package = std::make_unique<PackageFolders>();
                run.package->make(run.folder.fd(), std::move(items));
                run.all = run.package->lines();
                return std::optional<std::string>();
            }};
}

void DownloadCommand::begin(Contents contents, Finished finished)
{
    // m_run is the guard for one run at a time: set here, cleared only by finish.
    if (m_run)
        throw std::logic_error("A download is already running");
    m_run = std::make_unique<RunState>();
    m_run->contents = std::move(contents);
    m_run->finished = std::move(finished);
}

void DownloadCommand::startFresh(Contents contents, std::string_view dateStamp, Finished finished)
{
    begin(std::move(contents), std::move(finished));
    goOnWith([&] {
        // Checked before the picker and before any folder is made: an empty list leaves
        // nothing behind.
        if (m_run->contents.count == 0) {
            reportNothingToDownload();
            return;
        }
        const std::uint64_t question = openQuestion();
        // The stamp is copied into a string because the view may not outlive an answer that the
        // event loop gives later.
        m_ui.pickBaseFolder([this, question, stamp = std::string(dateStamp)](const std::string& baseFolder) {
            // A picker answered after a stop or cancel closed it counts no more.
            if (!answered(question))
                return;
            goOnWith([&] {
                // A cancelled picker gives no folder; going on would write below the root.
                if (baseFolder.empty())
                    finish();
                else
                    download(DownloadFolderFor(baseFolder, stamp), true);
            });
        });
    });
}

void DownloadCommand::reportNothingToDownload()
{
    // result.folder stays empty, since no folder was claimed.
    m_run->result.end = DownloadCommandEnd::NothingToDownload;
    notify(NothingToDownloadMessage, [this] { finish(); });
}

void DownloadCommand::download(const std::string& wanted, bool freshFolder)
{
    RunState& run = *m_run;
    // startInto and startPackageInto reach here without startFresh's check, so the empty case is
    // tested again.
    if (run.contents.count == 0) {
        reportNothingToDownload();
        return;
    }
    std::optional<std::string> notMade =
        freshFolder ? RunFolder::claimFresh(wanted, run.folder) : RunFolder::claimExisting(wanted, run.folder);
    // prepare runs only after a successful claim; a claim error and a prepare error share one path
    // that ends as FolderNotMade with the reason.
    if (!notMade)
        notMade = run.contents.prepare(run);
    run.choice = run.contents.choice.value_or(m_choice);
    // The contents are dropped once used, which frees the prepare closure and what it held; the
    // choice was read just before.
    run.contents = {};
    if (notMade) {
        run.result.end = DownloadCommandEnd::FolderNotMade;
        m_ui.showError(std::string(FolderNotMadeMessage) + run.folder.path() + "（" + *notMade + "）");
        finish();
        return;
    }
    // The folder is recorded in the result only once made, so the completion text and openFolder
    // have a path.
    run.result.folder = run.folder.path();
    startPass(run.all);
}

void DownloadCommand::startPass(std::vector<BatchLine> lines)
{
    // The pass lines are kept in m_run so that passLines, read by reference on the worker, stays
    // valid until passDone; a new pass starts only after the report.
    m_run->lines = std::move(lines);
    const int total = ProgressValue(static_cast<std::ptrdiff_t>(m_run->lines.size()));
    m_ui.setProgressPosition(0);
    m_ui.setProgressMaximum(total);
    m_ui.setRunning(true);
    const int folderFd = m_run->folder.fd();
    const std::vector<BatchLine>& passLines = m_run->lines;
    m_executor.start(
        [this, &passLines, folderFd, choice = m_run->choice](const ProgressFunction& progress) {
            return RunDownloadBatch(m_downloader, passLines, folderFd, m_codePage, choice,
                                    BatchHooks{progress, m_takeKnown, {}});
        },
        [this](const BatchProgress& progress) {
            // LineDone moves the bar; any other event marks the line as fetching when it is
            // FetchStarted and as no longer fetching otherwise.
            if (progress.event == BatchProgress::Event::LineDone)
                m_ui.setProgressPosition(ProgressValue(progress.linesDone));
            else
                m_ui.setLineFetching(progress.lineNumber, progress.event == BatchProgress::Event::FetchStarted);
        },
        [this](BatchResult batch, std::exception_ptr error) { passDone(batch, error); },
        // The executor gives up waiting only when the program ends: no more messages.
        [this] { requestCancel(); });
}

void DownloadCommand::passDone(const BatchResult& batch, std::exception_ptr error)
{
    m_ui.setRunning(false);
    // An executor error ends the run directly; report runs under goOnWith so that the summary
    // error it throws also ends the run.
    if (error)
        finish(error);
    else
        goOnWith([&] { report(batch); });
}

void DownloadCommand::report(const BatchResult& batch)
{
    DownloadCommandResult& result = m_run->result;
    // Summaries are written after every pass, retries and stopped passes included.
    if (m_run->package) {
        // What arrived is described even when the run stops; a summary that cannot be
        // written is an error of the run.
        if (const auto error = m_run->package->writeSummaries(batch.failures, SummaryDate()))
            throw std::runtime_error(std::string(FolderNotMadeMessage) + *error);
        result.itemFailures = m_run->package->itemFailures();
        result.itemFolders = m_run->package->itemFolderNames();
        result.missingDescriptions = m_run->package->missingDescriptions();
        result.unreadGroups = m_run->package->unreadGroups();
    }
    // On a retry the counts add up, while failures and cancelled take the retry's values: only
    // lines still failing stay failures, and tooSmall collects both passes.
    if (m_run->retry) {
        result.batch.saved += batch.saved;
        result.batch.savedVideos += batch.savedVideos;
        result.batch.originals += batch.originals;
        result.batch.fellBack += batch.fellBack;
        result.batch.converted += batch.converted;
        result.batch.failures = batch.failures;
        result.batch.skipped += batch.skipped;
        result.batch.tooSmall.insert(result.batch.tooSmall.end(), batch.tooSmall.begin(), batch.tooSmall.end());
        result.batch.cancelled = batch.cancelled;
    } else {
        result.batch = batch;
    }
    if (batch.cancelled) {
        // requestCancel sets m_quiet, making the end silent; requestStop leaves it, so the stop
        // notice with what was saved is shown.
        result.end = m_quiet.load() ? DownloadCommandEnd::Cancelled : DownloadCommandEnd::Stopped;
        if (result.end == DownloadCommandEnd::Stopped)
            notify(WithItemFailures(StoppedText(result.batch, result.folder), result.itemFailures),
                   [this] { finish(); });
        else
            finish();
        return;
    }
    m_ui.setProgressPosition(ProgressValue(static_cast<std::ptrdiff_t>(m_run->lines.size())));
    result.end = DownloadCommandEnd::Completed;
    const std::string completion = WithItemFailures(CompletionText(result.batch, result.folder), result.itemFailures);
    // Missing descriptions take precedence over the retry question: yes leaves the reread to the
    // caller without opening the folder, no opens it.
    if (result.missingDescriptions > 0) {
        // Reading the item again fetches its failed files too.
        const std::uint64_t question = openQuestion();
        m_ui.askYesNo(completion + "\n\n" + std::string(RereadQuestion), [this, question](bool yes) {
            if (!answered(question))
                return;
            m_run->result.rereadWanted = yes;
            goOnWith([&] { yes ? finish() : openFolderAndFinish(); });
        });
        return;
    }
    // With no failures there is nothing to retry: a notice, then the folder opens.
    if (result.batch.failures.empty()) {
        notify(completion, [this] { openFolderAndFinish(); });
        return;
    }
    const std::uint64_t question = openQuestion();
    m_ui.askYesNo(completion + "\n\n" + RetryQuestion(result.batch), [this, question](bool yes) {
        if (answered(question))
            goOnWith([&] { retryOrEnd(yes); });
    });
}

void DownloadCommand::retryOrEnd(bool retry)
{
    if (!retry) {
        openFolderAndFinish();
        return;
    }
    // The failed lines again, under the same names in the same folder.
    std::vector<BatchLine> again;
    for (const FailedLine& failure : m_run->result.batch.failures)
        again.push_back(m_run->all[static_cast<std::size_t>(failure.lineNumber)]);
    m_run->retry = true;
    startPass(std::move(again));
}

void DownloadCommand::openFolderAndFinish()
{
    m_ui.openFolder(m_run->result.folder);
    finish();
}

void DownloadCommand::notify(std::string_view text, std::function<void()> then)
{
    const std::uint64_t question = openQuestion();
    m_ui.showNotice(text, [this, question, then = std::move(then)] {
        if (answered(question))
            goOnWith(then);
    });
}

std::uint64_t DownloadCommand::openQuestion()
{
    // One question is open at a time; the new number supersedes any earlier one.
    m_asking = true;
    return ++m_question;
}

bool DownloadCommand::answered(std::uint64_t question)
{
    // Accepts only the newest question, while one is open and a run exists; accepting closes it,
    // so a second call with the same number returns false.
    if (!m_asking || question != m_question || !m_run)
        return false;
    m_asking = false;
    return true;
}

void DownloadCommand::stop()
{
    // During a pass no question is open, so the run goes on to report the stopped batch; while a
    // box waits, the run ends at once.
    requestStop();
    closeOpenQuestion();
}

void DownloadCommand::cancel()
{
    requestCancel();
    closeOpenQuestion();
}

void DownloadCommand::closeOpenQuestion()
{
    if (!m_asking || !m_run)
        return;
    m_asking = false;
    // Bumping the number makes the closed box's callback fail answered should it come anyway; the
    // run ends with the end it has reached.
    ++m_question;
    m_ui.closeQuestion();
    finish();
}

void DownloadCommand::goOnWith(const std::function<void()>& step)
{
    std::exception_ptr error;
    try {
        step();
    } catch (...) {
        error = std::current_exception();
    }
    if (!error)
        return;
    // An error of the run ends it; one from its end's own callback goes to the caller.
    if (!m_run)
        std::rethrow_exception(error);
    finish(error);
}

void DownloadCommand::finish(std::exception_ptr error)
{
    // m_run is cleared first, so running() is false and a new run may begin from within finished;
    // the state lives on in this local until the end.
    const std::unique_ptr<RunState> run = std::move(m_run);
    m_asking = false;
    const Finished finished = std::move(run->finished);
    DownloadCommandResult result = std::move(run->result);
    // Empty group folders are removed and the folder released before the caller is told, so a next
    // run may claim the same folder.
    if (run->package)
        run->package->removeEmptyGroups();
    run->folder.release();
    finished(std::move(result), error);
}

} // namespace pixtrawl

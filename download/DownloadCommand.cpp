#include "DownloadCommand.h"

#include "BatchExecutor.h"
#include "DownloadCommandUi.h"
#include "DownloadTexts.h"
#include "DownloadPaths.h"
#include "RunFolder.h"
#include "extract/LineList.h"

#include <algorithm>
#include <climits>

namespace pixtrawl {
namespace {

int ProgressValue(std::ptrdiff_t value) { return static_cast<int>(std::clamp<std::ptrdiff_t>(value, 0, INT_MAX)); }

// Tells the window that fetching runs, and that it ended, also when it ends in an error.
class RunningScope final {
public:
    explicit RunningScope(DownloadCommandUi& ui) : m_ui(ui) { m_ui.SetRunning(true); }
    ~RunningScope() { m_ui.SetRunning(false); }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;

private:
    DownloadCommandUi& m_ui;
};

} // namespace

DownloadCommand::DownloadCommand(DownloadCommandUi& ui, BatchExecutor& executor, CodePage codePage,
                                 DownloadSettings settings)
    : m_ui(ui), m_executor(executor), m_codePage(std::move(codePage)), m_downloader(settings)
{
}

DownloadCommandResult DownloadCommand::Run(const LineList& source, std::string_view dateStamp)
{
    // A cancelled picker gives no folder; going on would write below the root.
    const std::string baseFolder = m_ui.PickBaseFolder();
    if (baseFolder.empty())
        return {};
    return Download(source, DownloadFolderFor(baseFolder, dateStamp), true);
}

DownloadCommandResult DownloadCommand::RunInto(const LineList& source, const std::string& folder)
{
    return Download(source, folder, false);
}

DownloadCommandResult DownloadCommand::Download(const LineList& source, const std::string& wanted, bool freshFolder)
{
    DownloadCommandResult result;
    // Checked before any folder is made, so an empty list leaves nothing behind.
    const std::ptrdiff_t lineCount = source.LineCount();
    if (lineCount <= 0) {
        result.end = DownloadCommandEnd::NothingToDownload;
        m_ui.ShowNotice(NothingToDownloadMessage);
        return result;
    }

    // The folder is this run's alone until the run ends, retries included.
    RunFolder runFolder;
    const std::optional<std::string> notMade =
        freshFolder ? RunFolder::claimFresh(wanted, runFolder) : RunFolder::claimExisting(wanted, runFolder);
    const std::string& folder = runFolder.path();
    if (notMade) {
        result.end = DownloadCommandEnd::FolderNotMade;
        m_ui.ShowError(std::string(FolderNotMadeMessage) + folder + "（" + *notMade + "）");
        return result;
    }
    result.folder = folder;

    // The window may not be read from the worker thread: take the lines now.
    std::vector<BatchLine> all;
    all.reserve(static_cast<std::size_t>(lineCount));
    for (std::ptrdiff_t i = 0; i < lineCount; ++i)
        all.push_back({i, source.LineAt(i), source.FullLine(i).size() > LineList::MaxLineRead});

    std::vector<BatchLine> failed;
    for (bool retry = false;; retry = true) {
        const std::vector<BatchLine>& lines = retry ? failed : all;
        const BatchResult batch = RunBatch(lines, runFolder.fd());
        if (retry) {
            result.batch.saved += batch.saved;
            result.batch.originals += batch.originals;
            result.batch.fellBack += batch.fellBack;
            result.batch.failures = batch.failures;
            result.batch.cancelled = batch.cancelled;
        } else {
            result.batch = batch;
        }
        if (batch.cancelled) {
            if (m_quiet.load()) {
                result.end = DownloadCommandEnd::Cancelled;
                return result;
            }
            result.end = DownloadCommandEnd::Stopped;
            m_ui.ShowNotice(StoppedText(result.batch, folder));
            return result;
        }
        m_ui.SetProgressPosition(ProgressValue(static_cast<std::ptrdiff_t>(lines.size())));
        result.end = DownloadCommandEnd::Completed;
        if (result.batch.failures.empty()) {
            m_ui.ShowNotice(CompletionText(result.batch, folder));
            break;
        }
        if (!m_ui.AskYesNo(RetryOfferText(result.batch, folder)))
            break;
        // The failed lines again, under the same names in the same folder.
        std::vector<BatchLine> again;
        for (const FailedLine& failure : result.batch.failures)
            again.push_back(all[static_cast<std::size_t>(failure.lineNumber)]);
        failed = std::move(again);
    }
    m_ui.OpenFolder(folder);
    return result;
}

BatchResult DownloadCommand::RunBatch(const std::vector<BatchLine>& lines, int folderFd)
{
    m_ui.SetProgressPosition(0);
    m_ui.SetProgressMaximum(ProgressValue(static_cast<std::ptrdiff_t>(lines.size())));
    const RunningScope running(m_ui);
    return m_executor.Execute(
        [this, &lines, folderFd](const ProgressFunction& progress) {
            return RunDownloadBatch(m_downloader, lines, folderFd, m_codePage, m_choice, progress);
        },
        [this](std::ptrdiff_t linesDone) { m_ui.SetProgressPosition(ProgressValue(linesDone)); },
        // The executor gives up waiting only when the program ends: no more messages.
        [this] { RequestCancel(); });
}

} // namespace pixtrawl

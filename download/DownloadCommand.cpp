#include "DownloadCommand.h"

#include "BatchExecutor.h"
#include "DownloadBatch.h"
#include "DownloadCommandUi.h"
#include "DownloadPaths.h"
#include "DownloadTexts.h"
#include "extract/LineModel.h"

#include <algorithm>
#include <climits>

namespace pixtrawl {
namespace {

int ProgressValue(std::ptrdiff_t value)
{
    return static_cast<int>(std::clamp<std::ptrdiff_t>(value, 0, INT_MAX));
}

} // namespace

DownloadCommand::DownloadCommand(DownloadCommandUi& ui, BatchExecutor& executor, DownloadSettings settings)
    : m_ui(ui)
    , m_executor(executor)
    , m_downloader(settings)
{
}

DownloadCommandResult DownloadCommand::Run(const LineModel& source, std::string_view dateStamp)
{
    DownloadCommandResult result;
    m_downloader.ResetCancel();

    // A cancelled picker gives no folder; going on would write below the root.
    const std::string baseFolder = m_ui.PickBaseFolder();
    if (baseFolder.empty())
        return result;

    // Checked before any folder is made, so an empty list leaves nothing behind.
    const std::ptrdiff_t lineCount = source.LineCount();
    if (lineCount <= 0) {
        result.end = DownloadCommandEnd::NothingToDownload;
        m_ui.ShowNotice(NothingToDownloadMessage);
        return result;
    }

    result.folder = DownloadFolderFor(baseFolder, dateStamp);
    if (const auto reason = MakeFolderPath(result.folder)) {
        result.end = DownloadCommandEnd::FolderNotMade;
        m_ui.ShowError(std::string(FolderNotMadeMessage) + result.folder + "（" + *reason + "）");
        return result;
    }

    m_ui.SetProgressPosition(0);
    m_ui.SetProgressMaximum(ProgressValue(lineCount - 1));

    // The window may not be read from the worker thread: take the lines now.
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(lineCount));
    for (std::ptrdiff_t i = 0; i < lineCount; ++i)
        lines.push_back(source.LineAt(i));

    const std::string& folder = result.folder;
    result.batch = m_executor.Execute(
        [this, &lines, &folder](const ProgressFunction& progress) {
            return RunDownloadBatch(m_downloader, lines, folder, progress);
        },
        [this](std::ptrdiff_t linesDone) { m_ui.SetProgressPosition(ProgressValue(linesDone)); },
        [this] { m_downloader.Cancel(); });
    if (result.batch.cancelled) {
        result.end = DownloadCommandEnd::Cancelled;
        return result;
    }

    m_ui.SetProgressPosition(ProgressValue(lineCount - 1));
    result.end = DownloadCommandEnd::Completed;
    m_ui.ShowNotice(CompletionText(result.batch));
    m_ui.OpenFolder(result.folder);
    return result;
}

} // namespace pixtrawl

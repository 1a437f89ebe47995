#pragma once

#include "BatchResult.h"
#include "DownloadSettings.h"
#include "UrlDownloader.h"

#include <string>
#include <string_view>

namespace pixtrawl {

class BatchExecutor;
class DownloadCommandUi;
class LineModel;

enum class DownloadCommandEnd {
    PickerCancelled,   // nothing made, nothing fetched
    NothingToDownload, // the list has no line; the notice was shown
    FolderNotMade,     // the error naming the folder was shown
    Cancelled,         // stopped by RequestCancel (the window is closing)
    Completed,         // the completion message was shown and the folder opened
};

struct DownloadCommandResult {
    DownloadCommandEnd end = DownloadCommandEnd::PickerCancelled;
    std::string folder; // the day's folder, once formed
    BatchResult batch;
};

// The "下载保存" command without its widgets: pick the base folder, make the day's
// folder, fetch every picture line under its line number, report and open the folder.
class DownloadCommand final {
public:
    DownloadCommand(DownloadCommandUi& ui, BatchExecutor& executor, DownloadSettings settings = {});

    // Runs the whole command. The lines are read here, on the calling thread, before
    // the batch starts; dateStamp is the day's stamp of the status bar.
    DownloadCommandResult Run(const LineModel& source, std::string_view dateStamp);

    // Safe from any thread: stops the running transfer (its file is removed) and the
    // batch; Run then ends with Cancelled and shows nothing more.
    void RequestCancel() { m_downloader.Cancel(); }

private:
    DownloadCommandUi& m_ui;
    BatchExecutor& m_executor;
    UrlDownloader m_downloader;
};

} // namespace pixtrawl

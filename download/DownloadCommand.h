#pragma once

#include "BatchResult.h"
#include "DownloadBatch.h"
#include "ItemPackage.h"
#include "DownloadSettings.h"
#include "UrlDownloader.h"
#include "extract/CodePage.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pixtrawl {

class BatchExecutor;
class DownloadCommandUi;
class LineList;

enum class DownloadCommandEnd {
    PickerCancelled,   // nothing made, nothing fetched
    NothingToDownload, // the list has no line; the notice was shown
    FolderNotMade,     // the error naming the folder was shown
    Stopped,           // stopped by RequestStop; the notice said so
    Cancelled,         // stopped by requestCancel (the window is closing, a signal came)
    Completed,         // the completion message was shown and the folder opened
};

struct DownloadCommandResult {
    DownloadCommandEnd end = DownloadCommandEnd::PickerCancelled;
    std::string folder; // the folder used, once made; empty before
    BatchResult batch;  // over the first pass and every retry: the last failures
    // Of a package: what failed of its items beyond their files (a folder not made, a
    // missing description), and how many items miss their description. Either fails the run.
    std::vector<PackageFailure> itemFailures;
    // Of a package: each item's folder in the run's folder as it was named, by item.
    std::vector<std::string> itemFolders;
    std::size_t missingDescriptions = 0;
    // The groups that items' pages named but that could not be read (in itemFailures).
    std::size_t unreadGroups = 0;
    // The user asked for the items that miss their description to be read again and
    // saved into the same folder; the caller reads them.
    bool rereadWanted = false;
};

// The completion box's question when items miss their description.
inline constexpr std::string_view RereadQuestion = "重新读取详情取不到的宝贝，保存到同一文件夹？";

// The "下载保存" command without its widgets: pick the base folder, make the folder of
// this run, fetch every picture line under its line number, report, offer to fetch the
// failed lines again, and open the folder. With an executor that fetches elsewhere the
// command goes on from the executor's report; it keeps its run in members meanwhile.
class DownloadCommand final {
public:
    // The command's end, or the error that ended it; called on the starting thread.
    using Finished = std::function<void(DownloadCommandResult result, std::exception_ptr error)>;

    // Lines are held in codePage; addresses go out in UTF-8.
    DownloadCommand(DownloadCommandUi& ui, BatchExecutor& executor, CodePage codePage, DownloadSettings settings = {});
    ~DownloadCommand();
    DownloadCommand(const DownloadCommand&) = delete;
    DownloadCommand& operator=(const DownloadCommand&) = delete;

    // Starts the whole command into the day's folder below the picked base folder (or
    // the next free one, "-2", "-3", ..., when an earlier or a running run of the day has
    // it). The lines are read here, on the calling thread; dateStamp is the day's stamp.
    // One run at a time.
    void start(const LineList& source, std::string_view dateStamp, Finished finished);
    // The same into exactly this folder, made when missing, without the picker; a
    // complete download replaces a file of its name, a failed one leaves it. A folder
    // given as a link, or held by a running run, is refused.
    void startInto(const LineList& source, const std::string& folder, Finished finished);
    // Both to the end, for an executor that is done when it returns (command line):
    // an error that ended the command is thrown.
    DownloadCommandResult run(const LineList& source, std::string_view dateStamp);
    DownloadCommandResult runInto(const LineList& source, const std::string& folder);

    // The same for the whole items read from their pages: each item in a folder of its
    // own in the run's folder, its groups in folders of theirs, and its summary.
    void startPackage(std::vector<PackageItem> items, std::string_view dateStamp, Finished finished);
    void startPackageInto(std::vector<PackageItem> items, const std::string& folder, Finished finished);
    DownloadCommandResult runPackage(std::vector<PackageItem> items, std::string_view dateStamp);
    DownloadCommandResult runPackageInto(std::vector<PackageItem> items, const std::string& folder);

    // Whether the runs (and their retries) fetch each picture at its original first.
    void setPictureChoice(PictureChoice choice) { m_choice = choice; }
    // Whether the runs keep the pictures' formats (PictureSaving::keepFormat).
    void setKeepFormat(bool keep) { m_downloader.setKeepFormat(keep); }
    // Which lines the user chose not to save (asked on the starting thread as a run
    // starts); none when empty.
    void setUnticked(std::function<bool(std::ptrdiff_t lineNumber)> unticked) { m_unticked = std::move(unticked); }
    // Pictures at hand, taken instead of fetched (asked on the thread that fetches).
    void setKnownPictures(TakeKnownPicture takeKnown) { m_takeKnown = std::move(takeKnown); }

    // Both are safe from any thread and from a signal handler. Each stops the running
    // transfer (its file is removed) and the batch. After a stop the command shows that
    // it stopped and what was saved; after a cancel it shows nothing more.
    void requestStop() { m_downloader.cancel(); }
    void requestCancel()
    {
        m_quiet.store(true);
        m_downloader.cancel();
    }
    // The same on the starting thread, which also ends a run that waits for an answer:
    // its picker, notice or question is closed and the run ends at once with the end it
    // had reached (nothing retried, no folder opened).
    void stop();
    void cancel();
    // True from a start until the run's end, its closing boxes included.
    bool running() const { return m_run != nullptr; }

private:
    struct RunState;
    // What a run fetches: how many files, and how the run's lines are made once its
    // folder is claimed (the reason when they cannot be).
    struct Contents {
        std::size_t count = 0;
        // Set: the run's choice whatever SetPictureChoice said.
        std::optional<PictureChoice> choice;
        std::function<std::optional<std::string>(RunState& run)> prepare;
    };

    Contents linesOf(const LineList& source) const;
    static Contents packageOf(std::vector<PackageItem> items);
    // Starts a run that is to end with finished; one at a time.
    void begin(Contents contents, Finished finished);
    void startFresh(Contents contents, std::string_view dateStamp, Finished finished);
    void reportNothingToDownload();
    void download(const std::string& wanted, bool freshFolder);
    void startPass(std::vector<BatchLine> lines);
    void passDone(const BatchResult& batch, std::exception_ptr error);
    // Reports the pass, then asks whether to fetch the failed lines again.
    void report(const BatchResult& batch);
    void retryOrEnd(bool retry);
    void openFolderAndFinish();
    // Shows the notice; then goes on once it is closed.
    void notify(std::string_view text, std::function<void()> then);
    // A question is open from openQuestion until its answer counts (answered) or it is
    // closed by a stop or a cancel: then the answer that comes late counts no more.
    std::uint64_t openQuestion();
    bool answered(std::uint64_t question);
    void closeOpenQuestion();
    // Runs the next step of the run; an error it throws ends the run.
    void goOnWith(const std::function<void()>& step);
    // Ends the run: releases its folder, then tells who started it.
    void finish(std::exception_ptr error = {});
    DownloadCommandResult wait(const std::function<void(Finished)>& start);

    DownloadCommandUi& m_ui;
    BatchExecutor& m_executor;
    CodePage m_codePage;
    UrlDownloader m_downloader;
    PictureChoice m_choice = PictureChoice::AsWritten;
    std::function<bool(std::ptrdiff_t)> m_unticked;
    TakeKnownPicture m_takeKnown;
    std::atomic<bool> m_quiet{false};
    bool m_asking = false;
    std::uint64_t m_question = 0;
    std::unique_ptr<RunState> m_run;
};

} // namespace pixtrawl

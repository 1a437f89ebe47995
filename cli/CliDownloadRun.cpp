/*
 * Runs the end of a command-line download: it stops the run on a signal and reports how the run
 * ended. While a SignalStop lives, SIGINT, SIGTERM and SIGHUP record the signal and ask the
 * registered DownloadCommand to cancel. The destructor puts back the earlier handlers. After the
 * command returns, ReportDownloadEnd writes the failed lines merged with the too-small ones, then
 * a counts line with the folder, and chooses the exit status. A stopped or cancelled run calls
 * raiseCaught, so the program ends by the recorded signal once the output is flushed.
 */
#include "CliDownloadRun.h"

#include "CliApp.h"
#include "download/DownloadTexts.h"
#include "extract/CodePage.h"

#include <algorithm>
#include <atomic>
#include <ostream>
#include <stdexcept>
#include <vector>

namespace pixtrawl::cli {
namespace {

// The run that SIGINT, SIGTERM and SIGHUP stop, and the signal that came.
std::atomic<DownloadCommand*> g_running{nullptr};
// Zero means no signal has come. Only the handler sets it and only raiseCaught reads it; a later
// signal overwrites an earlier one.
volatile std::sig_atomic_t g_signal = 0;

// The signal number is recorded before the cancel is asked, so raiseCaught finds it even if the
// run ends at once.
extern "C" void StopOnSignal(int signal)
{
    g_signal = signal;
    // Only an atomic flag and a write to curl's wake-up socket: safe in a handler.
    if (DownloadCommand* command = g_running.load())
        command->requestCancel();
}

} // namespace

// Errors go to the error stream, prefixed with the program's name.
void CliDownloadUi::showError(std::string_view text) { WriteMessage(m_err, "pixtrawl-cli：" + std::string(text)); }

SignalStop::SignalStop(DownloadCommand& command)
{
    // The command is registered before any handler is installed, so a signal that arrives right
    // after installation already finds it.
    g_running.store(&command);
    struct sigaction action {};
    action.sa_handler = &StopOnSignal;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(Signals); ++i) {
        // A null new action only reads the current disposition, which is kept for the destructor.
        sigaction(Signals[i], nullptr, &m_old[i]);
        // For example, under nohup SIGHUP is SIG_IGN on entry, so it is neither replaced nor
        // restored.
        m_installed[i] = m_old[i].sa_handler != SIG_IGN;
        if (m_installed[i])
            sigaction(Signals[i], &action, nullptr);
    }
}

SignalStop::~SignalStop()
{
    for (std::size_t i = 0; i < std::size(Signals); ++i) {
        if (m_installed[i])
            sigaction(Signals[i], &m_old[i], nullptr);
    }
    // The pointer is cleared only after the old handlers are back, so a late signal never reaches
    // a command that is gone.
    g_running.store(nullptr);
}

void SignalStop::raiseCaught()
{
    // With no recorded signal this returns and the caller goes on to its own exit status.
    if (const int signal = g_signal) {
        // Resetting to the default action first makes raise end the program instead of landing in
        // StopOnSignal again while it may still be installed.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
}

void WriteFailures(std::ostream& out, const BatchResult& batch, const CodePage& codePage)
{
    // The failed lines and the pictures skipped as too small, in line order.
    std::vector<FailedLine> lines = batch.failures;
    for (const FailedLine& small : batch.tooSmall)
        lines.push_back({small.lineNumber, small.address, "跳过：" + small.reason, small.label});
    std::stable_sort(lines.begin(), lines.end(),
                     [](const FailedLine& a, const FailedLine& b) { return a.lineNumber < b.lineNumber; });
    for (const FailedLine& line : lines) {
        // A file of an item is named by its path, and its address (from the page) is UTF-8 already.
        const bool named = !line.label.empty();
        WriteMessage(out, (named ? line.label : std::to_string(line.lineNumber)) + "\t" +
                              (named ? PrintableText(line.address) : codePage.toUtf8(line.address)) + "\t" +
                              line.reason);
    }
}

int ReportDownloadEnd(const DownloadCommandResult& result, const CliDownloadUi& ui, const CodePage& codePage,
                      std::ostream& out)
{
    switch (result.end) {
    // Here the notice the UI kept is the whole output.
    case DownloadCommandEnd::NothingToDownload: WriteMessage(out, ui.notice()); return ExitOk;
    case DownloadCommandEnd::Completed: break;
    case DownloadCommandEnd::Stopped:
    case DownloadCommandEnd::Cancelled:
        WriteFailures(out, result.batch, codePage);
        WriteMessage(out, std::string(StoppedMessage) + "：" + CountsText(result.batch) + "（" + result.folder + "）");
        // The flush comes before raising, because the signal's default action ends the program
        // without flushing streams.
        out.flush();
        SignalStop::raiseCaught();
        // Reached only when no signal was recorded, such as a cancel from elsewhere.
        return ExitFailed;
    case DownloadCommandEnd::PickerCancelled:
    // Nothing is written for these ends; only the failing status is returned.
    case DownloadCommandEnd::FolderNotMade: return ExitFailed;
    }
    WriteFailures(out, result.batch, codePage);
    for (const PackageFailure& failure : result.itemFailures)
        WriteMessage(out, failure.path + "\t" + PrintableText(failure.address) + "\t" + PrintableText(failure.reason));
    std::string counts = CountsText(result.batch) + "，跳过 " + std::to_string(result.batch.skipped) + " 行";
    if (result.missingDescriptions > 0)
        counts += "，" + std::string(DescriptionMissingText) + " " + std::to_string(result.missingDescriptions) + " 个";
    if (result.unreadGroups > 0)
        counts += "，读不到的分组 " + std::to_string(result.unreadGroups) + " 个";
    // Item failures not counted as missing descriptions or unread groups count as items not saved;
    // for example, 5 failures with 2 missing and 1 unread gives 2.
    if (const std::size_t notMade = result.itemFailures.size() - result.missingDescriptions - result.unreadGroups;
        notMade > 0)
        counts += "，未保存的宝贝 " + std::to_string(notMade) + " 个";
    WriteMessage(out, counts + "（" + result.folder + "）");
    out.flush();
    // A failed write to standard output becomes an exception instead of an exit status.
    if (!out)
        throw std::runtime_error("写入标准输出失败");
    // Pictures skipped as too small do not make the run fail; only failed lines or item failures
    // do.
    return result.batch.failures.empty() && result.itemFailures.empty() ? ExitOk : ExitFailed;
}

} // namespace pixtrawl::cli

/*
 * Runs the download command. It parses --to, --date-stamp and --codepage, reads the line list from
 * standard input and runs a DownloadCommand with an inline executor and a window-less UI, then
 * prints the failed lines and a counts line. CliDownloadUi answers the folder picker with the --to
 * folder, keeps the notice for printing and sends errors to err. It ignores progress and folder
 * opening. The exit status fails whenever a line failed.
 */
#include "CliApp.h"

#include "download/BatchResult.h"
#include "download/DownloadCommand.h"
#include "download/DownloadCommandUi.h"
#include "download/DownloadTexts.h"
#include "download/InlineBatchExecutor.h"
#include "extract/CodePage.h"
#include "extract/LocaleDayStamp.h"
#include "extract/LineList.h"

#include <optional>
#include <ostream>

namespace pixtrawl::cli {
namespace {

// The command's answers without a window: the base folder comes from --to, errors go
// to standard error, the notice is kept for the caller, there is no bar and no shell.
class CliDownloadUi final : public DownloadCommandUi {
public:
    CliDownloadUi(std::string baseFolder, std::ostream& err)
        : m_baseFolder(std::move(baseFolder))
        , m_err(err)
    {
    }

    // Every ask for a base folder gets the --to value; this UI never cancels the picker.
    std::string PickBaseFolder() override { return m_baseFolder; }
    // Only the last notice is kept, and it is printed only when there was nothing to download.
    void ShowNotice(std::string_view text) override { m_notice = text; }
    void ShowError(std::string_view text) override { WriteMessage(m_err, "pixtrawl-cli：" + std::string(text)); }
    void SetProgressMaximum(int) override {}
    void SetProgressPosition(int) override {}
    void OpenFolder(const std::string&) override {}

    const std::string& Notice() const { return m_notice; }

private:
    std::string m_baseFolder;
    std::ostream& m_err;
    std::string m_notice;
};

} // namespace

int RunDownload(const std::vector<std::string>& args, CliStreams io)
{
    std::optional<std::string> baseFolder;
    std::optional<std::string> dateStamp;
    std::optional<std::string> codePageName;
    // A repeated option keeps its last value.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--to")
            baseFolder = OptionValue(args, i);
        else if (args[i] == "--date-stamp")
            dateStamp = OptionValue(args, i);
        else if (args[i] == "--codepage")
            codePageName = OptionValue(args, i);
        else
            throw UsageError("download 不认识的参数：" + args[i]);
    }
    // An empty --to is refused just like a missing one.
    if (!baseFolder || baseFolder->empty())
        throw UsageError("download 需要 --to BASEDIR");
    // An unknown page fails before anything is read or fetched.
    const CodePage codePage = codePageName ? CodePage::ForName(*codePageName) : CodePage::System();

    const LineList source(ReadAll(io.in));
    CliDownloadUi ui(*baseFolder, io.err);
    InlineBatchExecutor executor;
    DownloadCommand command(ui, executor);
    // Without --date-stamp, today's stamp names the day folder; a given stamp makes the folder
    // name repeatable.
    const DownloadCommandResult result = command.Run(source, dateStamp ? *dateStamp : TodayFolderDayStamp());

    switch (result.end) {
    case DownloadCommandEnd::NothingToDownload:
        WriteMessage(io.out, ui.Notice());
        return ExitOk;
    case DownloadCommandEnd::Completed: break;
    case DownloadCommandEnd::PickerCancelled:
    case DownloadCommandEnd::FolderNotMade:
    // These ends return failure with nothing written to standard output.
    case DownloadCommandEnd::Cancelled: return ExitFailed;
    }
    // Addresses come from the input bytes, so they are converted from the chosen code page to
    // UTF-8 before printing.
    for (const FailedLine& failure : result.batch.failures)
        WriteMessage(io.out, std::to_string(failure.lineNumber) + "\t" + codePage.ToUtf8(failure.address) + "\t" +
                                 failure.reason);
    WriteMessage(io.out, CountsText(result.batch) + "，跳过 " + std::to_string(result.batch.skipped) + " 行（" +
                             result.folder + "）");
    io.out.flush();
    if (!io.out)
        throw std::runtime_error("写入标准输出失败");
    // Success requires that no line failed; skipped lines do not count.
    return result.batch.failures.empty() ? ExitOk : ExitFailed;
}

} // namespace pixtrawl::cli

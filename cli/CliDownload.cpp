#include "CliApp.h"

#include "download/BatchResult.h"
#include "download/DownloadCommand.h"
#include "download/DownloadCommandUi.h"
#include "download/DownloadSettings.h"
#include "download/DownloadTexts.h"
#include "download/InlineBatchExecutor.h"
#include "extract/CodePage.h"
#include "extract/LocaleDayStamp.h"
#include "extract/LineList.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <optional>
#include <ostream>

namespace pixtrawl::cli {
namespace {

// The command's answers without a window: the base folder comes from --to, errors go
// to standard error, the notice is kept for the caller, there is no bar and no shell.
class CliDownloadUi final : public DownloadCommandUi {
public:
    CliDownloadUi(std::string baseFolder, std::ostream& err) : m_baseFolder(std::move(baseFolder)), m_err(err) {}

    std::string PickBaseFolder() override { return m_baseFolder; }
    void ShowNotice(std::string_view text) override { m_notice = text; }
    // Nobody to ask: the failed lines are listed, and a re-run with --folder fetches them.
    bool AskYesNo(std::string_view text) override
    {
        m_notice = text;
        return false;
    }
    void ShowError(std::string_view text) override { WriteMessage(m_err, "pixtrawl-cli：" + std::string(text)); }
    void SetProgressMaximum(int) override {}
    void SetProgressPosition(int) override {}
    void SetRunning(bool) override {}
    void OpenFolder(const std::string&) override {}

    const std::string& Notice() const { return m_notice; }

private:
    std::string m_baseFolder;
    std::ostream& m_err;
    std::string m_notice;
};

// The run that SIGINT, SIGTERM and SIGHUP stop, and the signal that came.
std::atomic<DownloadCommand*> g_running{nullptr};
volatile std::sig_atomic_t g_signal = 0;

extern "C" void StopOnSignal(int signal)
{
    g_signal = signal;
    // Only an atomic flag and a write to curl's wake-up socket: safe in a handler.
    if (DownloadCommand* command = g_running.load())
        command->RequestCancel();
}

// Stops the run on the signals that end a program, so that the transfer's part file is
// removed before the program ends by the signal as it would have without the handler.
class SignalStop final {
public:
    static constexpr int Signals[] = {SIGINT, SIGTERM, SIGHUP};

    explicit SignalStop(DownloadCommand& command)
    {
        g_running.store(&command);
        struct sigaction action {};
        action.sa_handler = &StopOnSignal;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < std::size(Signals); ++i) {
            sigaction(Signals[i], nullptr, &m_old[i]);
            // A signal ignored from the start (nohup, a shell's trap '' HUP) stays ignored.
            m_installed[i] = m_old[i].sa_handler != SIG_IGN;
            if (m_installed[i])
                sigaction(Signals[i], &action, nullptr);
        }
    }
    ~SignalStop()
    {
        for (std::size_t i = 0; i < std::size(Signals); ++i) {
            if (m_installed[i])
                sigaction(Signals[i], &m_old[i], nullptr);
        }
        g_running.store(nullptr);
    }
    SignalStop(const SignalStop&) = delete;
    SignalStop& operator=(const SignalStop&) = delete;

    // Ends the program by the signal that stopped the run, if one did.
    static void RaiseCaught()
    {
        if (const int signal = g_signal) {
            std::signal(signal, SIG_DFL);
            std::raise(signal);
        }
    }

private:
    struct sigaction m_old[std::size(Signals)]{};
    bool m_installed[std::size(Signals)]{};
};

// A positive number of bytes, with an optional K (1024) or M (1024 × 1024) behind it.
std::int64_t ParseByteCount(const std::string& option, const std::string& value)
{
    std::size_t digits = 0;
    while (digits < value.size() && value[digits] >= '0' && value[digits] <= '9')
        ++digits;
    const std::string suffix = value.substr(digits);
    std::int64_t unit = 1;
    if (suffix == "K" || suffix == "k")
        unit = 1024;
    else if (suffix == "M" || suffix == "m")
        unit = 1024 * 1024;
    else if (!suffix.empty())
        digits = 0;
    if (digits == 0 || digits > 12)
        throw UsageError(option + " 需要正整数字节数（可带 K 或 M）：" + value);
    const std::int64_t count = std::stoll(value.substr(0, digits)) * unit;
    if (count <= 0)
        throw UsageError(option + " 需要正整数字节数（可带 K 或 M）：" + value);
    return count;
}

// The stamp becomes part of one folder's name: it may not lead elsewhere.
// More transfers at once gain nothing once round trips overlap, and each holds a
// connection and a file.
constexpr int MaxJobs = 32;

int ParseJobs(const std::string& option, const std::string& value)
{
    const bool digits = !value.empty() && value.size() <= 2 &&
                        std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
    const int jobs = digits ? std::stoi(value) : 0;
    if (jobs < 1 || jobs > MaxJobs)
        throw UsageError(option + " 需要 1 到 " + std::to_string(MaxJobs) + " 之间的整数：" + value);
    return jobs;
}

// WIDTHxHEIGHT in pixels, 0 for a free side.
MinimumPictureSize ParseMinimumSize(const std::string& option, const std::string& value)
{
    const std::size_t cross = value.find('x');
    auto side = [&](std::string_view digits) {
        if (digits.empty() || digits.size() > 6 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            throw UsageError(option + " 需要“宽x高”形式的像素数（如 300x300，0 表示不限）：" + value);
        return std::stoll(std::string(digits));
    };
    if (cross == std::string::npos)
        side({});
    const std::string_view text(value);
    return {side(text.substr(0, cross)), side(text.substr(cross + 1))};
}

void CheckDateStamp(const std::string& stamp)
{
    const bool control = std::any_of(stamp.begin(), stamp.end(),
                                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
    if (stamp == "." || stamp == ".." || control || stamp.find_first_of("/\\") != std::string::npos)
        throw UsageError("--date-stamp 不能含有 /、\\ 或控制字符，也不能是 . 或 ..");
}

// The failed lines and the pictures skipped as too small, in line order.
void WriteFailures(std::ostream& out, const BatchResult& batch, const CodePage& codePage)
{
    std::vector<FailedLine> lines = batch.failures;
    for (const FailedLine& small : batch.tooSmall)
        lines.push_back({small.lineNumber, small.address, "跳过：" + small.reason});
    std::stable_sort(lines.begin(), lines.end(),
                     [](const FailedLine& a, const FailedLine& b) { return a.lineNumber < b.lineNumber; });
    for (const FailedLine& line : lines)
        WriteMessage(out, std::to_string(line.lineNumber) + "\t" + codePage.ToUtf8(line.address) + "\t" + line.reason);
}

// What the command line asks of the download.
struct DownloadOptions {
    std::optional<std::string> baseFolder;
    std::optional<std::string> exactFolder;
    std::optional<std::string> dateStamp;
    std::optional<std::string> codePageName;
    DownloadSettings settings;
    PictureChoice choice = PictureChoice::AsWritten;
};

DownloadOptions ParseDownloadOptions(const std::vector<std::string>& args)
{
    DownloadOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (option == "--original")
            options.choice = PictureChoice::OriginalFirst;
        else if (option == "--to")
            options.baseFolder = OptionValue(args, i);
        else if (option == "--folder")
            options.exactFolder = OptionValue(args, i);
        else if (option == "--date-stamp")
            options.dateStamp = OptionValue(args, i);
        else if (option == "--codepage")
            options.codePageName = OptionValue(args, i);
        else if (option == "--max-size")
            options.settings.maxPictureBytes = ParseByteCount(option, OptionValue(args, i));
        else if (option == "--stall-timeout")
            options.settings.stallLimit = ParseSeconds(option, OptionValue(args, i));
        else if (option == "--timeout")
            options.settings.wholeTimeout = ParseSeconds(option, OptionValue(args, i));
        else if (option == "--min-size")
            options.settings.minimumSize = ParseMinimumSize(option, OptionValue(args, i));
        else if (option == "--jobs")
            options.settings.jobs = ParseJobs(option, OptionValue(args, i));
        else
            throw UsageError("download 不认识的参数：" + option);
    }
    if (options.baseFolder && options.exactFolder)
        throw UsageError("--to 与 --folder 只能选一个");
    if (options.exactFolder && options.dateStamp)
        throw UsageError("--date-stamp 只能与 --to 一起使用");
    if ((!options.baseFolder || options.baseFolder->empty()) && (!options.exactFolder || options.exactFolder->empty()))
        throw UsageError("download 需要 --to BASEDIR 或 --folder PATH");
    if (options.dateStamp)
        CheckDateStamp(*options.dateStamp);
    return options;
}

} // namespace

int RunDownload(const std::vector<std::string>& args, CliStreams io)
{
    const DownloadOptions options = ParseDownloadOptions(args);
    const std::optional<std::string>& exactFolder = options.exactFolder;
    const std::optional<std::string>& dateStamp = options.dateStamp;
    // An unknown page fails before anything is read or fetched.
    const CodePage codePage = CodePage::NamedOrSystem(options.codePageName);

    std::string input = ReadAll(io.in);
    // A NUL ends a line as a line feed does, so no line behind it is lost; the numbers
    // of the lines behind it count it as a line end.
    if (const auto nuls = std::count(input.begin(), input.end(), '\0'); nuls > 0) {
        std::replace(input.begin(), input.end(), '\0', '\n');
        WriteMessage(io.err, "pixtrawl-cli：输入中的 " + std::to_string(nuls) + " 个 NUL 字节按换行处理");
    }
    const LineList source(std::move(input));
    CliDownloadUi ui(options.baseFolder.value_or(std::string()), io.err);
    InlineBatchExecutor executor;
    DownloadCommand command(ui, executor, codePage, options.settings);
    command.SetPictureChoice(options.choice);
    DownloadCommandResult result;
    {
        const SignalStop stopOnSignal(command);
        result = exactFolder ? command.RunInto(source, *exactFolder)
                             : command.Run(source, dateStamp ? *dateStamp : TodayFolderDayStamp());
    }

    switch (result.end) {
    case DownloadCommandEnd::NothingToDownload: WriteMessage(io.out, ui.Notice()); return ExitOk;
    case DownloadCommandEnd::Completed: break;
    case DownloadCommandEnd::Stopped:
    case DownloadCommandEnd::Cancelled:
        WriteFailures(io.out, result.batch, codePage);
        WriteMessage(io.out,
                     std::string(StoppedMessage) + "：" + CountsText(result.batch) + "（" + result.folder + "）");
        io.out.flush();
        SignalStop::RaiseCaught();
        return ExitFailed;
    case DownloadCommandEnd::PickerCancelled:
    case DownloadCommandEnd::FolderNotMade: return ExitFailed;
    }
    WriteFailures(io.out, result.batch, codePage);
    WriteMessage(io.out, CountsText(result.batch) + "，跳过 " + std::to_string(result.batch.skipped) + " 行（" +
                             result.folder + "）");
    io.out.flush();
    if (!io.out)
        throw std::runtime_error("写入标准输出失败");
    return result.batch.failures.empty() ? ExitOk : ExitFailed;
}

} // namespace pixtrawl::cli

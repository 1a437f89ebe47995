/*
 * Runs the download command: ParseDownloadOptions turns the arguments into folders, stamp, code
 * page, DownloadSettings and a picture choice, rejecting bad values and combinations before any
 * input is read. RunDownload then reads standard input whole, turns NUL bytes into line feeds, and
 * hands the lines to a DownloadCommand that reports through CliDownloadUi to err. The command
 * fills the exact --folder path, or a day folder under --to named by the given or today's stamp,
 * while a SignalStop is held; ReportDownloadEnd writes the end to out and gives the exit status.
 */
#include "CliApp.h"
#include "CliDownloadRun.h"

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

// A positive number of bytes, with an optional K (1024) or M (1024 × 1024) behind it.
std::int64_t ParseByteCount(const std::string& option, const std::string& value)
{
    std::size_t digits = 0;
    // Digits are counted from the start only, so a sign or leading space leaves none: "50M" has 2
    // digits and unit 1048576, giving 52428800 bytes.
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
    // At most 12 digits keeps the product within int64: 999999999999 × 1048576 is about 1.05e18,
    // below the 9.2e18 limit.
    if (digits == 0 || digits > 12)
        throw UsageError(option + " 需要正整数字节数（可带 K 或 M）：" + value);
    const std::int64_t count = std::stoll(value.substr(0, digits)) * unit;
    // Only a zero value such as "0" or "0K" reaches here non-positive.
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
    // Two digits at most keeps stoi from overflowing and rejects padded forms like "006"; "0" and
    // "33" then fail the range.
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
    // With no x, the empty side throws the usage error at once.
    if (cross == std::string::npos)
        side({});
    const std::string_view text(value);
    // The value splits at the first x: "300x0" gives width 300 and a free height, while "300x" or
    // "3x4x5" leave a side that fails the digit check; six digits cap a side at 999999.
    return {side(text.substr(0, cross)), side(text.substr(cross + 1))};
}

void CheckDateStamp(const std::string& stamp)
{
    const bool control = std::any_of(stamp.begin(), stamp.end(),
                                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
    // Separators, control bytes, . and .. are refused so the stamp stays one name inside the base
    // folder; other bytes, UTF-8 included, pass.
    if (stamp == "." || stamp == ".." || control || stamp.find_first_of("/\\") != std::string::npos)
        throw UsageError("--date-stamp 不能含有 /、\\ 或控制字符，也不能是 . 或 ..");
}

// What the command line asks of the download.
struct DownloadOptions {
    // Set by --to as the base that the day folder goes under; --folder sets exactFolder instead,
    // the folder used as it is.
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
    // An option given twice keeps its last value, since each one overwrites the field.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (option == "--original")
            options.choice = PictureChoice::OriginalFirst;
        else if (option == "--keep-format")
            options.settings.saving.keepFormat = true;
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
    // An empty value counts as missing, so --to "" alone is bad usage.
    if ((!options.baseFolder || options.baseFolder->empty()) && (!options.exactFolder || options.exactFolder->empty()))
        throw UsageError("download 需要 --to BASEDIR 或 --folder PATH");
    // Only a given stamp is checked; the default one from TodayFolderDayStamp is used as it comes.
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
    const CodePage codePage = CodePage::namedOrSystem(options.codePageName);

    std::string input = ReadAll(io.in);
    // A NUL ends a line as a line feed does, so no line behind it is lost; the numbers
    // of the lines behind it count it as a line end.
    if (const auto nuls = std::count(input.begin(), input.end(), '\0'); nuls > 0) {
        std::replace(input.begin(), input.end(), '\0', '\n');
        WriteMessage(io.err, "pixtrawl-cli：输入中的 " + std::to_string(nuls) + " 个 NUL 字节按换行处理");
    }
    const LineList source(std::move(input));
    // The UI gets an empty base folder when --folder is used.
    CliDownloadUi ui(options.baseFolder.value_or(std::string()), io.err);
    InlineBatchExecutor executor;
    DownloadCommand command(ui, executor, codePage, options.settings);
    command.setPictureChoice(options.choice);
    DownloadCommandResult result;
    {
        const SignalStop stopOnSignal(command);
        // --folder wins over the day folder; without --date-stamp the stamp is today's.
        result = exactFolder ? command.runInto(source, *exactFolder)
                             : command.run(source, dateStamp ? *dateStamp : TodayFolderDayStamp());
    }

    return ReportDownloadEnd(result, ui, codePage, io.out);
}

} // namespace pixtrawl::cli

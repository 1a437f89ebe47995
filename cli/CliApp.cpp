/*
 * Runs the pixtrawl-cli command line: RunCli takes the first argument as the command, answers help
 * and version itself, and hands the remaining arguments to the matching subcommand, with package
 * going to RunCapture behind PackageCommandMarker. Any std::exception thrown on the way becomes
 * one message on err and an exit status: 2 for UsageError or CodePageError, and 1 for the rest.
 * ReadAll, WriteMessage, OptionValue and ParseSeconds are shared helpers, so subcommands read
 * standard input whole with ReadAll and parse option values with the other two.
 */
#include "CliApp.h"

#include "extract/CodePage.h"
#include "extract/HugePages.h"
#include "extract/ProgramInfo.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <istream>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

namespace pixtrawl::cli {
namespace {

// Printed unchanged to out for --help, -h or help as the command, and for --help or -h anywhere
// after it.
constexpr std::string_view Usage =
    "用法：\n"
    "  pixtrawl-cli extract [--mode custom|home|main|item | --host-filter TEXT] [--image-host HOST]\n"
    "                       [--codepage NAME] [--item-page] [--source]\n"
    "      从标准输入读取网页代码，解析图片地址，每行输出一个地址。\n"
    "      --item-page 先截取宝贝描述；--source 输出整个图片源码。\n"
    "  pixtrawl-cli clean [--mode custom|home|main|item | --host-filter TEXT] [--codepage NAME] STEP...\n"
    "      从标准输入读取图片源码，依次执行 STEP：fix（纠错）、prefix（补http://）、purge（去非图）。\n"
    "  pixtrawl-cli download (--to BASEDIR [--date-stamp TEXT] | --folder PATH) [--codepage NAME]\n"
    "                        [--original] [--max-size BYTES] [--stall-timeout SECONDS] [--timeout SECONDS]\n"
    "                        [--jobs N] [--min-size WIDTHxHEIGHT] [--keep-format]\n"
    "      从标准输入读取图片源码，把每行的 jpg、gif、png 图片下载到 BASEDIR/KtImg<日期>\n"
    "      （当天已有图片时用 -2、-3……），或用 --folder 下载到 PATH 本身（同名文件被替换）。\n"
    "      文件名是行号加上图片真实格式的扩展名（.jpg、.png、.gif）：WebP、AVIF、HEIC 转存为\n"
    "      JPEG（质量 92），有透明部分的存为 PNG，动图 WebP 存为 GIF；结束行给出转换的张数。\n"
    "      --keep-format 保留原格式：不转换，按真实格式命名（如 3.webp）。\n"
    "      --original 下载原图：先取去掉缩略图后缀（如 _430x430q90.jpg、_.webp）的地址，\n"
    "      取不到时改存该行的地址；文件名不变。结束行给出其中原图的张数。\n"
    "      --max-size 单张图片的上限（默认 50M，可带 K 或 M）；--stall-timeout 在这么多秒内\n"
    "      收到不足 1 KB 即放弃（默认 60）；--timeout 单张图片的总时限（默认 600 秒）。\n"
    "      --jobs 同时下载的图片数（1 到 32，默认 6）；--jobs 1 一张一张地下载。\n"
    "      --min-size 只保留至少这么大的图片（如 300x300，0 表示该边不限）：尺寸从图片开头读出，\n"
    "      更小的图片不再下载，按“跳过”列出并注明尺寸，其编号空着不用，不算失败。\n"
    "  pixtrawl-cli capture [--timeout SECONDS] [--codepage NAME] [--list] ADDRESS...\n"
    "                       [--cookies FILE] [--pause SECONDS]\n"
    "      在无窗口的浏览器中依次打开每个宝贝地址（只限 http 和 https），输出截取的宝贝描述代码；\n"
    "      --list 输出解析得到的图片列表。--timeout 为每个页面的加载时限，默认 60 秒。\n"
    "      浏览器与窗口共用 $XDG_DATA_HOME/pixtrawl/browser 中的登录信息：在窗口中登录一次即可。\n"
    "      --cookies 把 Netscape cookies.txt 文件中的 Cookie 导入其中，以后不再需要；\n"
    "      --pause 为两个页面载入之间的最短间隔，默认 3 秒。\n"
    "      遇到登录页面或滑块验证时写出“需要登录：”或“需要验证：”和地址。\n"
    "      有地址没有得到描述时退出码为 1，用法错误或地址被拒绝时为 2。\n"
    "  pixtrawl-cli package (--to BASEDIR | --folder PATH | --list) [--timeout SECONDS] [--codepage NAME]\n"
    "                       [--keep-format] [--cookies FILE] [--pause SECONDS] [--file PAGE.html]...\n"
    "                       [ADDRESS...]\n"
    "      打开每个宝贝地址，读出整个宝贝：主图、颜色分类图片、详情图片和视频，先取原图，\n"
    "      下载到 BASEDIR/KtImg<日期>（或 --folder 指定的 PATH）中以宝贝标题命名的文件夹，\n"
    "      分为 主图、颜色分类、详情、视频 四个文件夹，并写出 宝贝信息.txt。图片的命名与转换同\n"
    "      download，--keep-format 同样保留原格式。\n"
    "      --list 不下载，每行输出：分组、制表符、地址，颜色分类再加制表符和选项名称。\n"
    "      --file 从浏览器保存的网页文件读出宝贝（只有描述地址的详情仍从网上下载）。\n"
    "      --cookies、--pause 与 capture 相同。\n"
    "      已有同名文件夹时只更新同一个宝贝（宝贝信息.txt 中的编号相同）的，其余保存到“标题 (2)”。\n"
    "      每个地址都得到宝贝且全部下载成功时退出码为 0；有地址没有得到宝贝、有文件失败或\n"
    "      详情取不到时为 1；\n"
    "      用法错误时为 2。\n"
    "  pixtrawl-cli package (--to BASEDIR | --folder PATH) [--timeout SECONDS] [--keep-format]\n"
    "                       [--cookies FILE] [--pause SECONDS] -\n"
    "      从标准输入读宝贝地址（每行一个，或用空格隔开；# 之后是注释），同一宝贝只下载一次，\n"
    "      最多 1000 个。一个接一个地读出并下载到同一个日期文件夹中各自的文件夹，\n"
    "      每个宝贝结束时输出一行：状态、制表符、地址、制表符、文件夹；并在日期文件夹中写出\n"
    "      宝贝清单.csv。遇到登录页面或滑块验证的宝贝算作失败（需要登录：、需要验证：），\n"
    "      接着下载下一个。全部宝贝完整下载时退出码为 0，有宝贝失败时为 1。\n"
    "  pixtrawl-cli --help\n"
    "  pixtrawl-cli --version\n";

} // namespace

std::string ReadAll(std::istream& in)
{
    // A folder on standard input reads as nothing, or as a size of many exabytes.
    struct stat file {};
    // Only the process's own standard input is checked with fstat; any other stream skips this
    // test.
    if (in.rdbuf() == std::cin.rdbuf() && ::fstat(STDIN_FILENO, &file) == 0 && S_ISDIR(file.st_mode))
        throw UsageError("标准输入是一个文件夹，不是可读的文本");
    std::streambuf& input = *in.rdbuf();
    std::string data;
    // A file (or a string) tells its size: it is read into one buffer of that size.
    const auto here = input.pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    const auto end = input.pubseekoff(0, std::ios_base::end, std::ios_base::in);
    // The size is trusted only if both offsets are known, end is not before here, and seeking back
    // to here works; a pipe fails the first seek and goes straight to the chunk loop.
    if (here != std::streampos(-1) && end != std::streampos(-1) && end >= here &&
        input.pubseekpos(here, std::ios_base::in) == here) {
        data.reserve(static_cast<std::size_t>(end - here));
        PreferHugePagesFor(data);
        data.resize(static_cast<std::size_t>(end - here));
        const std::streamsize got = input.sgetn(data.data(), static_cast<std::streamsize>(data.size()));
        // A short read, as from a file that shrank, leaves data holding only the bytes that
        // arrived, and a negative count leaves none; the chunk loop below still runs and takes
        // anything past end.
        data.resize(static_cast<std::size_t>(std::max<std::streamsize>(got, 0)));
    }
    // Whatever the size did not tell (a pipe, or a file that grew): chunks first and one
    // copy at the end, as growing one string would copy the input again at every doubling.
    constexpr std::size_t ChunkSize = 4 << 20;
    std::vector<std::string> chunks;
    std::size_t total = data.size();
    for (;;) {
        std::string chunk;
        chunk.reserve(ChunkSize);
        PreferHugePagesFor(chunk);
        chunk.resize(ChunkSize);
        const std::streamsize got = input.sgetn(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        // Zero or fewer bytes means the stream has nothing more, which ends the loop.
        if (got <= 0)
            break;
        chunk.resize(static_cast<std::size_t>(got));
        total += chunk.size();
        chunks.push_back(std::move(chunk));
    }
    // Everything came in the sized read, or the input was empty: data is the whole text.
    if (chunks.empty())
        return data;
    // A single chunk with no sized part is returned as it is, without the final copy.
    if (data.empty() && chunks.size() == 1)
        return std::move(chunks.front());
    // total counts the sized part plus every chunk, so the appends below fit in this one
    // reservation.
    data.reserve(total);
    PreferHugePagesFor(data);
    for (std::string& chunk : chunks) {
        data.append(chunk);
        chunk = {};
    }
    return data;
}

void WriteMessage(std::ostream& err, std::string_view utf8)
{
    std::string text;
    try {
        // Messages go to the person at the terminal, in the terminal's encoding.
        text = CodePage::locale().fromUtf8(utf8);
    } catch (const CodePageError&) {
        // If the conversion throws CodePageError, the UTF-8 bytes go out unchanged, so the message
        // is still written.
        text = utf8;
    }
    err << text << '\n';
}

// A positive number of seconds; fractions allowed.
std::chrono::milliseconds ParseSeconds(const std::string& option, const std::string& value)
{
    std::size_t used = 0;
    double seconds = 0;
    try {
        // stod alone would accept leading spaces, signs, exponents, hex and inf, so the checks
        // below narrow it.
        seconds = std::stod(value, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // used must cover the whole value and only digits and dots may appear, so "5s", "1e3", "-1"
    // and " 2" all fail; "." fails because stod throws; 0 and anything over 1e7 seconds fail the
    // range test.
    if (used == 0 || used != value.size() || !std::isfinite(seconds) || seconds <= 0 || seconds > 1e7 ||
        value.find_first_not_of("0123456789.") != std::string::npos)
        throw UsageError(option + " 需要正的秒数：" + value);
    // Rounded to milliseconds and at least 1: "1.5" gives 1500 ms, and "0.0004" rounds to 0 and is
    // raised to 1 ms.
    return std::chrono::milliseconds(std::max<long long>(1, std::llround(seconds * 1000)));
}

std::string OptionValue(const std::vector<std::string>& args, std::size_t& i)
{
    // An option given as the last argument has no value, and the error names that option.
    if (i + 1 >= args.size())
        throw UsageError("选项 " + args[i] + " 缺少参数");
    // Advancing i makes the caller's loop skip the value, so a value that looks like an option is
    // still taken as a value.
    return args[++i];
}

int RunCli(const std::vector<std::string>& args, CliStreams io)
{
    try {
        if (args.empty())
            throw UsageError("缺少命令（extract、clean、download、capture 或 package），用 --help 查看用法");
        const std::string& command = args.front();
        const std::vector<std::string> rest(args.begin() + 1, args.end());
        if (command == "--help" || command == "-h" || command == "help") {
            io.out << Usage;
            return ExitOk;
        }
        if (command == "--version") {
            io.out << "pixtrawl-cli " << ProgramVersion << '\n';
            return ExitOk;
        }
        // Help wins over everything else after the command, even as an option's value: "extract
        // --host-filter --help" prints the usage instead of running.
        for (const std::string& arg : rest) {
            if (arg == "--help" || arg == "-h") {
                io.out << Usage;
                return ExitOk;
            }
        }
        if (command == "extract")
            return RunExtract(rest, io);
        if (command == "clean")
            return RunClean(rest, io);
        if (command == "download")
            return RunDownload(rest, io);
        if (command == "capture")
            return RunCapture(rest, io);
        if (command == "package") {
            // The marker is put first so the capture program tells package from capture by its
            // first argument.
            std::vector<std::string> packageArgs = rest;
            packageArgs.insert(packageArgs.begin(), std::string(PackageCommandMarker));
            return RunCapture(packageArgs, io);
        }
        throw UsageError("未知的命令：" + command);
    } catch (const std::exception& error) {
        // The message is the exception's text behind the program's prefix, written in the
        // terminal's encoding by WriteMessage.
        WriteMessage(io.err, std::string("pixtrawl-cli：") + error.what());
        // A bad option and an unknown code page are both bad usage.
        const bool usage = dynamic_cast<const UsageError*>(&error) || dynamic_cast<const CodePageError*>(&error);
        return usage ? ExitUsage : ExitFailed;
    }
}

} // namespace pixtrawl::cli

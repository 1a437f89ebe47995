// pixtrawl-cli-capture: the capture and package commands of pixtrawl-cli, which hands
// its process over to this program. Opens each item address in turn in one browser
// engine without a window and prints what the item-page mode would put into the code
// area, or the picture list its parse would give; or, for a package, reads each whole
// item and downloads it (or lists its pictures and videos).
#include "CaptureRun.h"
#include "CliApp.h"
#include "CliDownloadRun.h"
#include "PackageQueue.h"
#include "PackageRun.h"

#include "capture/BrowserProfile.h"
#include "capture/CaptureSettings.h"
#include "capture/CaptureTexts.h"
#include "capture/PageAddress.h"
#include "capture/WebEnginePane.h"
#include "download/InlineBatchExecutor.h"
#include "extract/CodePage.h"
#include "extract/CookiesTxt.h"
#include "extract/LocaleDayStamp.h"

#include <QApplication>
#include <QDateTime>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace pixtrawl;
using namespace pixtrawl::cli;

struct CaptureOptions {
    bool package = false;
    std::optional<std::string> codePage;
    CaptureRun::Options run;
    std::vector<QUrl> addresses;
    // The package's addresses come from standard input ("-"), one a line.
    bool fromInput = false;
    // The package's folder: below the base folder, or exactly this one.
    std::optional<std::string> baseFolder;
    std::optional<std::string> exactFolder;
    // Cookies to import into the browser profile before the first page.
    std::optional<CookiesTxtContents> cookies;
    std::vector<ItemSessionRun::SavedFile> savedFiles;
    // WebP, AVIF and HEIC saved as they came.
    bool keepFormat = false;
};

// How long the engine may take to take the imported cookies in.
constexpr std::chrono::seconds CookieImportLimit{10};

std::string FileBytes(const std::string& path, const std::string& option)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    if (file)
        bytes << file.rdbuf();
    if (!file || file.bad())
        throw UsageError(option + " 读不了文件：" + path);
    return std::move(bytes).str();
}

CookiesTxtContents ReadCookiesFile(const std::string& path)
{
    try {
        return ReadCookiesTxt(FileBytes(path, "--cookies"), QDateTime::currentSecsSinceEpoch());
    } catch (const CookiesTxtError& error) {
        throw UsageError(path + "：" + error.what());
    }
}

ItemSessionRun::SavedFile ReadSavedFile(const std::string& path)
{
    try {
        return {path, ReadSavedPage(FileBytes(path, "--file"))};
    } catch (const UsageError&) {
        throw;
    } catch (const std::exception& error) {
        throw UsageError(path + "：" + error.what());
    }
}

// Takes the option at args[i] that both commands know; false when it is none of them.
bool ReadSharedOption(const std::vector<std::string>& args, std::size_t& i, CaptureOptions& options)
{
    if (args[i] == "--timeout") {
        CaptureSettings& limits = options.run.limits;
        limits.pageLimit = ParseSeconds("--timeout", OptionValue(args, i));
        // No other wait for the page, neither a read nor its description, may take
        // longer than its load.
        limits.answerLimit = std::min(limits.answerLimit, limits.pageLimit);
        limits.descriptionLimit = std::min(limits.descriptionLimit, limits.pageLimit);
        limits.descriptionFetchLimit = std::min(limits.descriptionFetchLimit, limits.pageLimit);
    } else if (args[i] == "--codepage") {
        options.codePage = OptionValue(args, i);
    } else if (args[i] == "--list") {
        options.run.list = true;
    } else if (args[i] == "--pause") {
        options.run.limits.pagePause = ParseSeconds("--pause", OptionValue(args, i));
    } else if (args[i] == "--cookies") {
        options.cookies = ReadCookiesFile(OptionValue(args, i));
    } else if (options.package && args[i] == "--file") {
        options.savedFiles.push_back(ReadSavedFile(OptionValue(args, i)));
    } else if (options.package && args[i] == "--to") {
        options.baseFolder = OptionValue(args, i);
    } else if (options.package && args[i] == "--folder") {
        options.exactFolder = OptionValue(args, i);
    } else if (options.package && args[i] == "--keep-format") {
        options.keepFormat = true;
    } else {
        return false;
    }
    return true;
}

void CheckPackageFolder(const CaptureOptions& options)
{
    if (options.baseFolder && options.exactFolder)
        throw UsageError("--to 与 --folder 只能选一个");
    const bool folder =
        (options.baseFolder && !options.baseFolder->empty()) || (options.exactFolder && !options.exactFolder->empty());
    if (!options.run.list && !folder)
        throw UsageError("package 需要 --to BASEDIR、--folder PATH 或 --list");
}

CaptureOptions ReadOptions(std::vector<std::string> args)
{
    CaptureOptions options;
    options.package = !args.empty() && args.front() == PackageCommandMarker;
    if (options.package)
        args.erase(args.begin());
    const std::string command = options.package ? "package" : "capture";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (ReadSharedOption(args, i, options))
            continue;
        if (options.package && args[i] == "-") {
            options.fromInput = true;
            continue;
        }
        if (args[i].starts_with("--"))
            throw UsageError(command + " 不认识的参数：" + args[i]);
        const std::optional<QUrl> address = WebPageAddress(QString::fromLocal8Bit(args[i]));
        if (!address)
            throw UsageError(std::string(RefusedAddressUtf8) + "：" + args[i]);
        options.addresses.push_back(*address);
    }
    if (options.fromInput && (!options.addresses.empty() || !options.savedFiles.empty() || options.run.list))
        throw UsageError("package - 从标准输入读地址，不能再给地址、--file 或 --list");
    if (options.addresses.empty() && options.savedFiles.empty() && !options.fromInput)
        throw UsageError(command +
                         (options.package ? " 至少需要一个宝贝地址或 --file 网页文件" : " 至少需要一个宝贝地址"));
    if (options.package)
        CheckPackageFolder(options);
    return options;
}

// The package's end: lists the items, or downloads them; the exit status.
int FinishPackage(PackageRun& run, bool allGaveItem, const CaptureOptions& options, const CodePage& codePage)
{
    if (options.run.list) {
        const std::string lines = PackageListLines(run.items());
        std::cout.write(lines.data(), static_cast<std::streamsize>(lines.size()));
        std::cout.flush();
        // A list without the description or a group the page names is not the whole item.
        const bool allWhole = std::all_of(run.items().begin(), run.items().end(),
                                          [](const PackageItem& item) { return ItemReadFailures(item).empty(); });
        return std::cout && allGaveItem && allWhole ? ExitOk : ExitFailed;
    }
    CliDownloadUi ui(options.baseFolder.value_or(std::string()), std::cerr);
    InlineBatchExecutor executor;
    DownloadCommand command(ui, executor, codePage);
    command.setKeepFormat(options.keepFormat);
    DownloadCommandResult result;
    {
        const SignalStop stopOnSignal(command);
        result = options.exactFolder ? command.runPackageInto(std::move(run.items()), *options.exactFolder)
                                     : command.runPackage(std::move(run.items()), TodayFolderDayStamp());
    }
    const int status = ReportDownloadEnd(result, ui, codePage, std::cout);
    return status == ExitOk && !allGaveItem ? ExitFailed : status;
}

int Run(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    CaptureOptions options;
    std::optional<CodePage> codePage;
    try {
        options = ReadOptions(args);
        codePage = CodePage::namedOrSystem(options.codePage);
    } catch (const std::exception& error) {
        WriteMessage(std::cerr, std::string("pixtrawl-cli：") + error.what());
        return ExitUsage;
    }

    // The engine's notes on its graphics and set-up are no business of a script that
    // reads standard error: only this program's own messages go there.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtFatalMsg || type == QtCriticalMsg)
            std::cerr << message.toLocal8Bit().constData() << '\n';
    });
    // A command line program opens no window: the engine renders off screen, which
    // also works without any display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    std::optional<BrowserProfile> profile;
    try {
        profile.emplace();
    } catch (const std::exception& error) {
        WriteMessage(std::cerr, std::string("pixtrawl-cli：") + error.what());
        return ExitFailed;
    }
    WebEnginePane pane(nullptr, profile->engineProfile());
    // Shown, though off screen, so the pages see themselves as visible and load what
    // they load only once it is seen.
    pane.resize(1084, 800);
    pane.show();
    // The first page opens once the profile has the cookies: the imported ones, and
    // those of the snapshot when another process holds the profile.
    const auto startOnceCookiesAreIn = [&](auto& run) {
        const CookiesTxtContents cookies = options.cookies.value_or(CookiesTxtContents{});
        if (cookies.expiredSkipped > 0)
            WriteMessage(std::cerr, "pixtrawl-cli：--cookies：跳过了 " + std::to_string(cookies.expiredSkipped) +
                                        " 个已过期的 Cookie");
        profile->importCookies(cookies.cookies, CookieImportLimit, &application, [&run](int refused) {
            if (refused > 0)
                WriteMessage(std::cerr, "pixtrawl-cli：浏览器没有接受 " + std::to_string(refused) + " 个 Cookie");
            run.start();
        });
    };

    if (options.fromInput) {
        PackageQueue queue(pane, options.run.limits, *codePage, std::cout, std::cerr);
        try {
            if (!queue.add(ReadAll(std::cin)))
                return ExitUsage;
        } catch (const std::exception& error) {
            WriteMessage(std::cerr, std::string("pixtrawl-cli：") + error.what());
            return ExitUsage;
        }
        queue.setFolders(options.baseFolder, options.exactFolder);
        queue.setKeepFormat(options.keepFormat);
        QObject::connect(&queue, &PackageQueue::finished, &application, &QCoreApplication::exit);
        startOnceCookiesAreIn(queue);
        return application.exec();
    }
    if (options.package) {
        PackageRun run(pane, options.addresses, options.run.limits, *codePage, std::cerr);
        run.setSavedFiles(std::move(options.savedFiles));
        QObject::connect(&run, &PackageRun::finished, &application, [&](bool allGaveItem) {
            try {
                QCoreApplication::exit(FinishPackage(run, allGaveItem, options, *codePage));
            } catch (const std::exception& error) {
                WriteMessage(std::cerr, std::string("pixtrawl-cli：") + error.what());
                QCoreApplication::exit(ExitFailed);
            }
        });
        startOnceCookiesAreIn(run);
        return application.exec();
    }
    CaptureRun run(pane, options.addresses, options.run, *codePage, std::cout, std::cerr);
    QObject::connect(&run, &CaptureRun::finished, &application, [](bool allGaveDescription) {
        QCoreApplication::exit(std::cout && allGaveDescription ? ExitOk : ExitFailed);
    });
    startOnceCookiesAreIn(run);
    return application.exec();
}

} // namespace

int main(int argc, char** argv) { return Run(argc, argv); }

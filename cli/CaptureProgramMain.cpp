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

#include "capture/CaptureSettings.h"
#include "capture/CaptureTexts.h"
#include "capture/PageAddress.h"
#include "capture/WebEnginePane.h"
#include "download/InlineBatchExecutor.h"
#include "extract/CodePage.h"
#include "extract/LocaleDayStamp.h"

#include <QApplication>

#include <algorithm>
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
    // WebP, AVIF and HEIC saved as they came.
    bool keepFormat = false;
};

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
    } else if (args[i] == "--pause") {
        options.run.limits.pagePace = ParseSeconds("--pause", OptionValue(args, i));
    } else if (args[i] == "--codepage") {
        options.codePage = OptionValue(args, i);
    } else if (args[i] == "--list") {
        options.run.list = true;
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
    if (options.fromInput && (!options.addresses.empty() || options.run.list))
        throw UsageError("package - 从标准输入读地址，不能再给地址或 --list");
    if (options.addresses.empty() && !options.fromInput)
        throw UsageError(command + " 至少需要一个宝贝地址");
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
        // A list without the description it should hold is not the whole item.
        const bool allWhole = std::all_of(run.items().begin(), run.items().end(),
                                          [](const PackageItem& item) { return item.descriptionFailure.empty(); });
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
    WebEnginePane pane;
    // Shown, though off screen, so the pages see themselves as visible and load what
    // they load only once it is seen.
    pane.resize(1084, 800);
    pane.show();

    if (options.fromInput) {
        PackageQueue queue(pane, options.run.limits, *codePage, std::cout, std::cerr);
        try {
            if (!queue.add(ReadAll(std::cin)))
                return ExitUsage;
        } catch (const std::exception& error) {
            WriteMessage(std::cerr, std::string("pixtrawl-cli：") + error.what());
            return ExitUsage;
        }
        QObject::connect(&queue, &PackageQueue::finished, &application, &QCoreApplication::exit);
        queue.start(options.baseFolder, options.exactFolder);
        return application.exec();
    }
    if (options.package) {
        PackageRun run(pane, options.addresses, options.run.limits, *codePage, std::cerr);
        QObject::connect(&run, &PackageRun::finished, &application, [&](bool allGaveItem) {
            try {
                QCoreApplication::exit(FinishPackage(run, allGaveItem, options, *codePage));
            } catch (const std::exception& error) {
                WriteMessage(std::cerr, std::string("pixtrawl-cli：") + error.what());
                QCoreApplication::exit(ExitFailed);
            }
        });
        run.start();
        return application.exec();
    }
    CaptureRun run(pane, options.addresses, options.run, *codePage, std::cout, std::cerr);
    QObject::connect(&run, &CaptureRun::finished, &application, [](bool allGaveDescription) {
        QCoreApplication::exit(std::cout && allGaveDescription ? ExitOk : ExitFailed);
    });
    run.start();
    return application.exec();
}

} // namespace

int main(int argc, char** argv) { return Run(argc, argv); }

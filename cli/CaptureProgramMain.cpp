// pixtrawl-cli-capture: the capture command of pixtrawl-cli, which hands its process
// over to this program. Opens each item address in turn in one browser engine without
// a window and prints what the item-page mode would put into the code area, or the
// picture list its parse would give.
#include "CaptureRun.h"
#include "CliApp.h"

#include "capture/CaptureSettings.h"
#include "capture/CaptureTexts.h"
#include "capture/PageAddress.h"
#include "capture/WebEnginePane.h"
#include "extract/CodePage.h"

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
    std::optional<std::string> codePage;
    CaptureRun::Options run;
    std::vector<QUrl> addresses;
};

CaptureOptions ReadOptions(const std::vector<std::string>& args)
{
    CaptureOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--timeout") {
            CaptureSettings& limits = options.run.limits;
            limits.pageLimit = ParseSeconds("--timeout", OptionValue(args, i));
            // No other wait for the page, neither a read nor its description, may take
            // longer than its load.
            limits.answerLimit = std::min(limits.answerLimit, limits.pageLimit);
            limits.descriptionLimit = std::min(limits.descriptionLimit, limits.pageLimit);
        } else if (args[i] == "--codepage") {
            options.codePage = OptionValue(args, i);
        } else if (args[i] == "--list") {
            options.run.list = true;
        } else if (args[i].starts_with("--")) {
            throw UsageError("capture 不认识的参数：" + args[i]);
        } else {
            const std::optional<QUrl> address = WebPageAddress(QString::fromLocal8Bit(args[i]));
            if (!address)
                throw UsageError(std::string(RefusedAddressUtf8) + "：" + args[i]);
            options.addresses.push_back(*address);
        }
    }
    if (options.addresses.empty())
        throw UsageError("capture 至少需要一个宝贝地址");
    return options;
}

int Run(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    CaptureOptions options;
    std::optional<CodePage> codePage;
    try {
        options = ReadOptions(args);
        codePage = CodePage::NamedOrSystem(options.codePage);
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

    CaptureRun run(pane, options.addresses, options.run, *codePage, std::cout, std::cerr);
    QObject::connect(&run, &CaptureRun::finished, &application, [](bool allGaveDescription) {
        QCoreApplication::exit(std::cout && allGaveDescription ? ExitOk : ExitFailed);
    });
    run.Start();
    return application.exec();
}

} // namespace

int main(int argc, char** argv) { return Run(argc, argv); }

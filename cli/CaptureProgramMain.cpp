// pixtrawl-cli-capture: the capture command of pixtrawl-cli, which hands its process
// over to this program. Opens each item address in turn in one browser engine without
// a window and prints what the item-page mode would put into the code area, or the
// picture list its parse would give.
#include "CliApp.h"
#include "CliCaptureTarget.h"
#include "OutputBuffer.h"

#include "capture/BrowserError.h"
#include "capture/CaptureSettings.h"
#include "capture/CaptureTexts.h"
#include "capture/ItemPageCapture.h"
#include "capture/PageAddress.h"
#include "capture/WebEnginePane.h"
#include "extract/BuildSettings.h"
#include "extract/CodePage.h"
#include "extract/ExtractionMode.h"
#include "extract/ParsePipeline.h"

#include <QApplication>

#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace pixtrawl;
using namespace pixtrawl::cli;

struct CaptureOptions {
    std::optional<std::string> codePage;
    CaptureSettings limits;
    bool list = false;
    std::vector<QUrl> addresses;
};

CaptureOptions ReadOptions(const std::vector<std::string>& args)
{
    CaptureOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--timeout") {
            options.limits.pageLimit = ParseSeconds("--timeout", OptionValue(args, i));
        } else if (args[i] == "--codepage") {
            options.codePage = OptionValue(args, i);
        } else if (args[i] == "--list") {
            options.list = true;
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

// What the item-page mode's parse puts into the picture list, one line each.
std::string PictureList(std::string description, const CodePage& codePage)
{
    const ParseSettings settings{HostFilterFor(ExtractionMode::ItemPage, ImageHost, DecorationHost),
                                 std::string(ImageHost)};
    std::ostringstream lines;
    OutputBuffer output(lines);
    WritePictureList(description, settings, codePage, output);
    output.Finish();
    return std::move(lines).str();
}

// Captures one address; gives why it gave no description, or nothing.
std::optional<std::string> CaptureOne(BrowserPane& pane, const QUrl& address, const CaptureOptions& options,
                                      const CodePage& codePage, std::ostream& out)
{
    CliCaptureTarget target;
    ItemPageCapture capture(pane, target, codePage, options.limits);
    switch (capture.Run(address)) {
    case ItemPageCapture::Outcome::Captured: break;
    case ItemPageCapture::Outcome::NoDocument: return std::string(NoDocumentUtf8);
    default: return std::string("已中止");
    }
    if (target.CodeArea().empty())
        return std::string(NoDescriptionUtf8);
    std::string text = options.list ? PictureList(target.CodeArea(), codePage) : target.CodeArea();
    // One address's text ends with a line end, so the next one starts on its own line.
    if (!text.empty() && text.back() != '\n')
        text.push_back('\n');
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    return std::nullopt;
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

    bool allGaveDescription = true;
    for (const QUrl& address : options.addresses) {
        std::optional<std::string> failure;
        try {
            failure = CaptureOne(pane, address, options, *codePage, std::cout);
        } catch (const std::exception& error) {
            failure = error.what();
        }
        if (failure) {
            allGaveDescription = false;
            WriteMessage(std::cerr, "pixtrawl-cli：" + address.toString().toStdString() + "：" + *failure);
        }
    }
    if (!std::cout)
        return ExitFailed;
    return allGaveDescription ? ExitOk : ExitFailed;
}

} // namespace

int main(int argc, char** argv) { return Run(argc, argv); }

#include "window/CloseOnSignal.h"
#include "window/AboutText.h"
#include "window/DesktopSeam.h"
#include "window/QtTranslations.h"
#include "window/MainWindow.h"
#include "widgets/QtText.h"
#include "capture/BrowserProfile.h"
#include "capture/WebEnginePane.h"
#include "extract/ProgramInfo.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

#include <cstdio>
#include <cstring>
#include <exception>

namespace {

constexpr const char* Help = "用法：pixtrawl [--version | --help] [Qt 选项...]\n"
                             "打开 Pixtrawl 窗口：从淘宝、天猫网页代码中提取图片地址，预览并批量下载图片。\n"
                             "  --version  显示版本后退出\n"
                             "  --help     显示本说明后退出\n"
                             "命令行程序见 pixtrawl-cli(1)，说明见 pixtrawl(1)。\n";

} // namespace

int main(int argc, char* argv[])
{
    // Answered before anything of the window exists, so they work without a display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("pixtrawl %.*s\n", static_cast<int>(pixtrawl::ProgramVersion.size()),
                        pixtrawl::ProgramVersion.data());
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(Help, stdout);
            return 0;
        }
    }
    // The browser engine shares its GL contexts with the widgets; this has to be set
    // before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QCoreApplication::setApplicationVersion(pixtrawl::FromUtf8(pixtrawl::ProgramVersion));
    // Qt's own texts (dialogs, buttons, context menus) in the user's language.
    const pixtrawl::QtTranslations qtTexts(QLocale::system());
    pixtrawl::AboutText::addLibrary(
        QStringLiteral("Qt WebEngine %1 (Chromium %2)")
            .arg(QString::fromLatin1(qWebEngineVersion()), QString::fromLatin1(qWebEngineChromiumVersion())));
    // The icon of the desktop entry, built in, for the window and its task-bar button.
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/pixtrawl/icons/pixtrawl-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(QStringLiteral("pixtrawl"));
    try {
        pixtrawl::MessageBoxSeam boxes;
        pixtrawl::DesktopSeam desktop;
        // The seller's logins last from one start to the next; the window, made after
        // it, goes first.
        pixtrawl::BrowserProfile profile;
        pixtrawl::MainWindow window(new pixtrawl::WebEnginePane(nullptr, profile.engineProfile()), boxes, desktop);
        window.setLoginStore(&profile);
        const pixtrawl::CloseOnSignal closeOnSignal([&window] { window.closeWithoutAsking(); });
        window.show();
        return application.exec();
    } catch (const std::exception& error) {
        // Only a start-up that cannot build the window gets here (an unknown code page).
        QMessageBox::critical(nullptr, QCoreApplication::applicationName(), QString::fromUtf8(error.what()));
        return 1;
    }
}

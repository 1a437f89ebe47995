// The main window in the middle of a download whose second picture never arrives, for
// scripts/check-window-close.sh: closed through the window manager, stopped with the
// button, or sent SIGTERM, it has to end the run at once and leave no part file. Prints "READY X Y"
// (the stop button's centre on the screen) once the stalled picture is being fetched,
// and "ENDED" when the program's loop has ended.
#include "window/CloseOnSignal.h"
#include "window/DesktopSeam.h"
#include "window/MessageBoxSeam.h"
#include "RecordingPane.h"
#include "widgets/SourceListEdit.h"
#include "TestHttpServer.h"
#include "TestPictures.h"
#include "window/MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

bool FirstPictureSaved(const QString& base)
{
    QDirIterator pictures(base, {QStringLiteral("0.jpg")}, QDir::Files, QDirIterator::Subdirectories);
    return pictures.hasNext();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s BASEFOLDER\n", argv[0]);
        return 2;
    }
    using pixtrawl::testing::CannedResponse;
    pixtrawl::testing::TestHttpServer server;
    server.serve("/a.jpg", CannedResponse::withBody(pixtrawl::testing::FakeJpeg()));
    server.serve("/stall.jpg",
                 CannedResponse::withBody(pixtrawl::testing::FakeJpeg(50'000), CannedResponse::Ending::Stall));

    pixtrawl::MessageBoxSeam boxes; // real boxes: the script sees and closes them
    pixtrawl::DesktopSeam desktop;
    desktop.recordOpenedFolders();
    desktop.setNextFolder(QFile::decodeName(argv[1]));
    // The folder picked is remembered in a settings file of this run, not the user's.
    const QTemporaryDir settings;
    pixtrawl::WindowEnvironment environment = pixtrawl::WindowEnvironment::fromSystem();
    environment.settingsFile = settings.filePath(QStringLiteral("pixtrawl.ini"));
    pixtrawl::MainWindow window(new pixtrawl::test::RecordingPane, boxes, desktop, environment);
    window.findChild<pixtrawl::SourceListEdit*>(QStringLiteral("sourceList"))
        ->setBytes(server.url("/a.jpg") + "\r\n" + server.url("/stall.jpg") + "\r\n");
    const pixtrawl::CloseOnSignal closeOnSignal([&window] { window.closeWithoutAsking(); });
    window.show();

    auto* button = window.findChild<QAbstractButton*>(QStringLiteral("downloadButton"));
    QTimer::singleShot(200, button, &QAbstractButton::click);
    QTimer ready;
    QObject::connect(&ready, &QTimer::timeout, [&] {
        // The first picture saved and the stalled one asked for: both fetched at once,
        // the first may still be on its way when the stall begins.
        if (server.requestCount("/stall.jpg") == 0 || !FirstPictureSaved(QFile::decodeName(argv[1])))
            return;
        ready.stop();
        const QPoint centre = button->mapToGlobal(button->rect().center());
        const QRect frame = window.frameGeometry(); // with the window manager's title bar
        std::printf("READY %d %d %d %d\n", centre.x(), centre.y(), frame.right(), frame.top());
        std::fflush(stdout);
    });
    ready.start(10);
    const int code = application.exec();
    std::printf("ENDED\n");
    return code;
}

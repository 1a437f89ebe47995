// The main window in the middle of a download whose second picture never arrives, for
// scripts/check-window-close.sh: closed through the window manager, stopped with the
// button, or sent SIGTERM, it has to end the run at once and leave no part file. Prints "READY X Y"
// (the stop button's centre on the screen) once the stalled picture is being fetched,
// and "ENDED" when the program's loop has ended.
// With "question" after the folder the second picture is missing instead, and the
// program prints "QUESTION X Y" (the centre of the retry offer's box) once that box is
// open, waiting for its answer while the run waits too.
#include "window/CloseOnSignal.h"
#include "RecordingPane.h"
#include "widgets/SourceListEdit.h"
#include "TestHttpServer.h"
#include "TestPictures.h"
#include "ScriptedWindowSeams.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QDirIterator>
#include <QFile>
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
    const bool question = argc == 3 && QByteArray(argv[2]) == "question";
    if (argc != 2 && !question) {
        std::fprintf(stderr, "usage: %s BASEFOLDER [question]\n", argv[0]);
        return 2;
    }
    using pixtrawl::testing::CannedResponse;
    pixtrawl::testing::TestHttpServer server;
    server.serve("/a.jpg", CannedResponse::withBody(pixtrawl::testing::FakeJpeg()));
    server.serve("/stall.jpg",
                 CannedResponse::withBody(pixtrawl::testing::FakeJpeg(50'000), CannedResponse::Ending::Stall));
    server.serve("/missing.jpg", CannedResponse::withStatus(404));

    pixtrawl::test::ScriptedWindowSeams seams(argv[1]);
    pixtrawl::MainWindow window(new pixtrawl::test::RecordingPane, seams.boxes, seams.desktop, seams.environment());
    window.findChild<pixtrawl::SourceListEdit*>(QStringLiteral("sourceList"))
        ->setBytes(server.url("/a.jpg") + "\r\n" + server.url(question ? "/missing.jpg" : "/stall.jpg") + "\r\n");
    const pixtrawl::CloseOnSignal closeOnSignal([&window] { window.closeWithoutAsking(); });
    window.show();

    auto* button = window.findChild<QAbstractButton*>(QStringLiteral("downloadButton"));
    QTimer::singleShot(200, button, &QAbstractButton::click);
    QTimer ready;
    QObject::connect(&ready, &QTimer::timeout, [&] {
        if (question) {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            ready.stop();
            const QPoint centre = box->mapToGlobal(box->rect().center());
            std::printf("QUESTION %d %d\n", centre.x(), centre.y());
            std::fflush(stdout);
            return;
        }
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

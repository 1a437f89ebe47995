// The tab "缩略图" while its pictures arrive: COUNT real JPEGs (sizes 200 to 1000 px)
// served from 127.0.0.1, each answered after DELAY ms as from a far server. Measures the
// time from the parse until every thumbnail is shown, and the longest stall of the
// window's thread meanwhile (how late a 10 ms timer fires). Targets: 2 s, 100 ms.
// The window's parse keeps only the picture host's addresses, so the list is put where
// the parse puts it, into 图片源码, as one change.
//
//   app_thumbnail_bench [COUNT [DELAY_MS]]      the measurement (offscreen unless
//                                               QT_QPA_PLATFORM says otherwise)
//   app_thumbnail_bench --serve COUNT DELAY_MS  only the server: prints the list of its
//                                               pictures, serves until killed
#include "window/DesktopSeam.h"
#include "window/MainWindow.h"
#include "window/MessageBoxSeam.h"
#include "OfflinePane.h"
#include "widgets/SourceListEdit.h"
#include "TestHttpServer.h"
#include "grid/ThumbnailModel.h"
#include "grid/ThumbnailPane.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <map>

namespace {

using pixtrawl::testing::CannedResponse;

// Distinct pictures, as a shop's description holds: the side grows with the number.
std::map<std::string, std::string> MakePictures(int count)
{
    std::map<std::string, std::string> pictures;
    for (int i = 0; i < count; ++i) {
        const int width = 200 + (i * 37) % 800;
        const int height = 200 + (i * 53) % 800;
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor::fromHsv((i * 23) % 360, 180, 220));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG", 85);
        pictures["/pics/" + std::to_string(i) + ".jpg"] = bytes.toStdString();
    }
    return pictures;
}

void Serve(pixtrawl::testing::TestHttpServer& server, const std::map<std::string, std::string>& pictures, int delayMs)
{
    server.serveGenerated([&pictures, delayMs](std::string_view path) -> std::optional<CannedResponse> {
        const auto found = pictures.find(std::string(path));
        if (found == pictures.end())
            return std::nullopt;
        CannedResponse response = CannedResponse::withBody(found->second);
        response.delay = std::chrono::milliseconds(delayMs);
        return response;
    });
}

std::string PictureList(const pixtrawl::testing::TestHttpServer& server,
                        const std::map<std::string, std::string>& pictures)
{
    std::string list;
    for (const auto& [path, bytes] : pictures)
        list += server.url(path) + "\r\n";
    return list;
}

bool AllShown(const pixtrawl::ThumbnailModel& model, int count)
{
    using State = pixtrawl::ThumbnailModel::State;
    if (model.rowCount() != count)
        return false;
    for (int row = 0; row < count; ++row) {
        if (static_cast<State>(model.index(row).data(pixtrawl::ThumbnailModel::StateRole).toInt()) != State::Done)
            return false;
    }
    return true;
}

int Measure(int count, int delayMs, const std::string& list)
{
    using State = pixtrawl::ThumbnailModel::State;
    pixtrawl::MessageBoxSeam boxes;
    boxes.setStandingAnswer(QMessageBox::Ok);
    pixtrawl::DesktopSeam desktop;
    pixtrawl::MainWindow window(new pixtrawl::OfflinePane, boxes, desktop);
    window.show();
    auto* pane = window.findChild<pixtrawl::ThumbnailPane*>(QStringLiteral("thumbnailPane"));
    window.findChild<QTabWidget*>(QStringLiteral("listTabs"))->setCurrentWidget(pane);
    auto* source = window.findChild<pixtrawl::SourceListEdit*>(QStringLiteral("sourceList"));

    QElapsedTimer sinceParse;
    qint64 worstLateMs = 0;
    qint64 shownAfterMs = -1;
    QElapsedTimer sinceTick;
    QTimer tick;
    tick.setInterval(10);
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        worstLateMs = std::max(worstLateMs, sinceTick.restart() - 10);
        if (AllShown(*pane->model(), count)) {
            shownAfterMs = sinceParse.elapsed();
            QApplication::quit();
        } else if (sinceParse.elapsed() > 60'000) {
            QApplication::quit();
        }
    });
    QTimer::singleShot(200, [&] {
        sinceParse.start();
        source->setBytes(list);
        sinceTick.start();
        tick.start();
    });
    QApplication::exec();
    const int rows = pane->model()->rowCount();
    std::printf("pictures %d, delay %d ms, entries %d\n", count, delayMs, rows);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex entry = pane->model()->index(row);
        if (static_cast<State>(entry.data(pixtrawl::ThumbnailModel::StateRole).toInt()) != State::Done)
            std::printf("not shown: %s\n", entry.data(Qt::DisplayRole).toString().toStdString().c_str());
    }
    std::printf("all thumbnails shown after the list came: %lld ms (target 2000)\n",
                static_cast<long long>(shownAfterMs));
    std::printf("longest stall of the window's thread: %lld ms (target 100)\n", static_cast<long long>(worstLateMs));
    return shownAfterMs >= 0 && rows == count ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    const bool serveOnly = argc > 1 && std::string(argv[1]) == "--serve";
    const int first = serveOnly ? 2 : 1;
    const int count = argc > first ? std::atoi(argv[first]) : 200;
    const int delayMs = argc > first + 1 ? std::atoi(argv[first + 1]) : 40;
    if (!serveOnly && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The run's cache goes below a test folder, not into the user's.
    QStandardPaths::setTestModeEnabled(true);
    const std::map<std::string, std::string> pictures = MakePictures(count);
    pixtrawl::testing::TestHttpServer server;
    Serve(server, pictures, delayMs);
    if (!serveOnly)
        return Measure(count, delayMs, PictureList(server, pictures));
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    std::fputs(PictureList(server, pictures).c_str(), stdout);
    std::fflush(stdout);
    int received = 0;
    sigwait(&stop, &received);
    return 0;
}

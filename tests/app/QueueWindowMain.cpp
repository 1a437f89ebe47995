// The main window on the real browser engine with ten item pages served from
// 127.0.0.1, for scripts/check-queue.sh: the script pastes the ten addresses into the
// item address box, presses Enter and 开始, and looks at the window. The picker is
// answered with the folder given. The last item's third picture fails in the first run, so that the retry has an item
// to finish. Prints "BOX X Y" (the address box's centre on the screen) once the window stands, "ADDRESSES ..." with the
// addresses to paste, "START X Y", "STOP X Y" and "RETRY X Y" (the queue's buttons)
// once the queue holds its items, "ENDED N STATE" when the item N (from 1) ends, and
// "DONE R waiting W failed F" when the run R (from 1) has ended.
#include "ScriptedWindowSeams.h"
#include "flows/QueueController.h"
#include "TestHttpServer.h"
#include "TestPictures.h"
#include "capture/WebEnginePane.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <string>
#include <utility>

namespace {

using pixtrawl::testing::CannedResponse;

CannedResponse ItemPage(pixtrawl::testing::TestHttpServer& server, int id)
{
    const std::string title = "测试宝贝 " + std::to_string(id);
    std::string body = "<html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body>" +
                       "<h3 class=\"tb-main-title\" data-title=\"" + title + "\">" + title +
                       "</h3><ul id=\"J_UlThumb\">";
    for (int i = 1; i <= 3; ++i)
        body +=
            "<li><img src=\"" + server.url("/p" + std::to_string(id) + "-" + std::to_string(i) + ".jpg") + "\"></li>";
    body += "</ul><div id=\"J_DivItemDesc\"><img src=\"" + server.url("/d" + std::to_string(id) + ".jpg") +
            "\"></div><div id=\"reviews\"></div></body></html>";
    CannedResponse response = CannedResponse::withBody(body);
    response.headers.emplace_back("Content-Type", "text/html; charset=utf-8");
    return response;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s BASEFOLDER\n", argv[0]);
        return 2;
    }
    pixtrawl::testing::TestHttpServer server;
    std::string addresses;
    for (int id = 1; id <= 10; ++id) {
        server.serve("/item.htm?id=" + std::to_string(id), ItemPage(server, id));
        for (int i = 1; i <= 3; ++i) {
            if (id < 10 || i < 3)
                server.serve("/p" + std::to_string(id) + "-" + std::to_string(i) + ".jpg",
                             CannedResponse::withBody(pixtrawl::testing::FakeJpeg()));
        }
        server.serve("/d" + std::to_string(id) + ".jpg", CannedResponse::withBody(pixtrawl::testing::FakeJpeg()));
        addresses += (id > 1 ? " " : "") + server.url("/item.htm?id=" + std::to_string(id));
    }
    std::atomic<int> failures{0};
    server.serveRequests([&failures](std::string_view path, std::string_view) -> std::optional<CannedResponse> {
        if (path != "/p10-3.jpg")
            return std::nullopt;
        // Both the original and the address as written fail in the first run.
        if (failures++ < 2)
            return CannedResponse::withStatus(503);
        return CannedResponse::withBody(pixtrawl::testing::FakeJpeg());
    });

    pixtrawl::test::ScriptedWindowSeams seams(argv[1]);
    pixtrawl::MainWindow window(new pixtrawl::WebEnginePane, seams.boxes, seams.desktop, seams.environment());
    window.show();
    window.findChild<QAbstractButton*>(QStringLiteral("itemPageModeButton"))->click();
    auto* box = window.findChild<QLineEdit*>(QStringLiteral("itemAddressBox"));
    auto* start = window.findChild<QAbstractButton*>(QStringLiteral("queueStartButton"));
    auto* queue = window.findChild<pixtrawl::QueueController*>(QStringLiteral("queue"));
    box->clear();

    const auto centre = [](QWidget* widget) { return widget->mapToGlobal(widget->rect().center()); };
    QTimer::singleShot(1500, &window, [&] {
        const QPoint at = centre(box);
        std::printf("ADDRESSES %s\nBOX %d %d\n", addresses.c_str(), at.x(), at.y());
        std::fflush(stdout);
    });
    QObject::connect(queue, &pixtrawl::QueueController::itemChanged, [queue](int index) {
        const pixtrawl::QueueItem& item = queue->queue().at(static_cast<std::size_t>(index));
        using State = pixtrawl::QueueItemState;
        if (item.state == State::Done || item.state == State::Failed || item.state == State::Stopped) {
            std::printf("ENDED %d %s\n", index + 1, pixtrawl::QueueStateText(item).c_str());
            std::fflush(stdout);
        }
    });
    int runs = 0;
    QObject::connect(queue, &pixtrawl::QueueController::runningChanged, [queue, &runs](bool running) {
        if (running)
            return;
        int waiting = 0;
        int failed = 0;
        for (const pixtrawl::QueueItem& item : queue->queue().items()) {
            waiting +=
                item.state == pixtrawl::QueueItemState::Waiting || item.state == pixtrawl::QueueItemState::Stopped;
            failed += item.state == pixtrawl::QueueItemState::Failed;
        }
        std::printf("DONE %d waiting %d failed %d\n", ++runs, waiting, failed);
        std::fflush(stdout);
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (queue->queue().items().size() == 10 && start->isVisible()) {
            poll.stop();
            for (const auto& [label, name] :
                 {std::pair{"START", "queueStartButton"}, std::pair{"STOP", "queueStopButton"},
                  std::pair{"RETRY", "queueRetryButton"}}) {
                const QPoint at = centre(window.findChild<QWidget*>(QString::fromLatin1(name)));
                std::printf("%s %d %d\n", label, at.x(), at.y());
            }
            std::fflush(stdout);
        }
    });
    poll.start(50);
    return application.exec();
}

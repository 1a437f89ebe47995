// The main window on the real browser engine with ten item pages served from
// 127.0.0.1, for scripts/check-queue.sh: the script pastes the ten addresses into the
// item address box, presses Enter and 开始, and looks at the window. The picker is
// answered with the folder given. Prints "BOX X Y" (the address box's centre on the
// screen) once the window stands, "START X Y" (开始) once the queue holds its items,
// "ADDRESSES ..." with the addresses to paste, and "DONE" when the queue has ended.
#include "ScriptedWindowSeams.h"
#include "flows/QueueController.h"
#include "TestHttpServer.h"
#include "TestPictures.h"
#include "capture/WebEnginePane.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>
#include <string>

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
        for (int i = 1; i <= 3; ++i)
            server.serve("/p" + std::to_string(id) + "-" + std::to_string(i) + ".jpg",
                         CannedResponse::withBody(pixtrawl::testing::FakeJpeg()));
        server.serve("/d" + std::to_string(id) + ".jpg", CannedResponse::withBody(pixtrawl::testing::FakeJpeg()));
        addresses += (id > 1 ? " " : "") + server.url("/item.htm?id=" + std::to_string(id));
    }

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
    bool started = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!started && queue->queue().items().size() == 10 && start->isVisible()) {
            started = true;
            const QPoint at = centre(start);
            std::printf("START %d %d\n", at.x(), at.y());
            std::fflush(stdout);
        }
        if (started && !queue->running() && !queue->queue().next()) {
            poll.stop();
            std::printf("DONE\n");
            std::fflush(stdout);
        }
    });
    poll.start(50);
    return application.exec();
}

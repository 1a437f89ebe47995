// pixtrawl-hostile-window PAGE: pastes the page into the main window through the
// clipboard (offscreen, on a recording browser pane), presses the parse button,
// prints the picture list one entry a line, then checks that the window still
// parses a small page. For bench/hostile_input.sh, which measures its time and peak
// memory.
#include "window/DesktopSeam.h"
#include "window/MessageBoxSeam.h"
#include "RecordingPane.h"
#include "window/MainWindow.h"

#include "widgets/QtText.h"
#include "widgets/PictureListModel.h"
#include "widgets/PictureListView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>

namespace {

using namespace pixtrawl;

struct Timing {
    double paste = 0;
    double parse = 0;
};

std::vector<std::string> Parse(MainWindow& window, const std::string& page, Timing& timing)
{
    QElapsedTimer timer;
    timer.start();
    // As a user pastes: the page as text on the clipboard, the area cleared, then the
    // pop-up menu's paste.
    QApplication::clipboard()->setText(ToQString(page, window.codePage()));
    window.clearCodeArea();
    window.pasteIntoCodeArea();
    timing.paste = static_cast<double>(timer.restart()) / 1000;
    window.findChild<QAbstractButton*>("parseButton")->click();
    timing.parse = static_cast<double>(timer.elapsed()) / 1000;
    const auto* model =
        dynamic_cast<const PictureListModel*>(window.findChild<PictureListView*>("pictureList")->model());
    return model ? model->list().entries() : std::vector<std::string>();
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc != 2) {
        std::cerr << "usage: pixtrawl-hostile-window PAGE > LIST\n";
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    const std::string page((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());

    MessageBoxSeam boxes;
    boxes.setStandingAnswer(QMessageBox::Ok);
    DesktopSeam desktop;
    MainWindow window(new test::RecordingPane, boxes, desktop);
    window.show();
    Timing timing;
    const std::vector<std::string> entries = Parse(window, page, timing);
    // PIXTRAWL_HOSTILE_GRAB=FILE.png keeps a picture of the window after the parse.
    if (const QString grab = qEnvironmentVariable("PIXTRAWL_HOSTILE_GRAB"); !grab.isEmpty())
        window.grab().save(grab);
    for (const std::string& entry : entries)
        std::cout << entry << '\n';
    std::cout.flush();

    // An empty page brings up the end message; anything else shown is an error box.
    const std::size_t expectedBoxes = page.empty() ? 1 : 0;
    Timing small;
    const std::vector<std::string> after = Parse(window, "<img src=\"//img.alicdn.com/after/a.jpg\">", small);
    const bool responds = after == std::vector<std::string>{"http://img.alicdn.com/after/a.jpg"};
    std::fprintf(stderr, "paste %.2f s, parse %.2f s, %zu entries, %zu boxes, window %s\n", timing.paste, timing.parse,
                 entries.size(), boxes.answered().size(), responds ? "responds" : "DOES NOT RESPOND");
    return responds && boxes.answered().size() == expectedBoxes ? 0 : 1;
}

// Closes the main window while a parse in the item-page mode waits for a page that
// never loads. The program has to end by itself; it reports what it got to.
#include "window/DesktopSeam.h"
#include "window/MessageBoxSeam.h"
#include "window/MainWindow.h"
#include "capture/BrowserPane.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace {

// A pane whose load never ends and that never says so. Once armed, it has the window
// closed right after the next Navigate, that is, during the capture's wait.
class StalledPane final : public pixtrawl::BrowserPane {
public:
    void closeWindowOnNavigate() { m_armed = true; }
    void navigate(const QString&) override
    {
        if (m_armed)
            QTimer::singleShot(0, window(), &QWidget::close);
    }
    void refresh() override {}
    void stop() override {}
    bool busy() const override { return true; }
    QString loadFailure() const override { return {}; }
    void readRootMarkup(std::chrono::milliseconds, QObject*, ReadingAnswer) override {}
    void readWallSigns(std::chrono::milliseconds, QObject*, WallAnswer) override {}
    void revealElement(const QString&) override {}

private:
    bool m_armed = false;
};

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    pixtrawl::MessageBoxSeam boxes;
    boxes.setStandingAnswer(QMessageBox::Ok);
    auto* pane = new StalledPane;
    pixtrawl::DesktopSeam desktop;
    pixtrawl::MainWindow window(pane, boxes, desktop);
    window.show();
    QTimer::singleShot(0, &window, [&window, pane] {
        window.findChild<QAbstractButton*>(QStringLiteral("itemPageModeButton"))->click();
        // An empty code area would bring up the parse's end message if the parse went on.
        window.findChild<QAction*>(QStringLiteral("popupClear"))->trigger();
        pane->closeWindowOnNavigate();
        window.findChild<QAbstractButton*>(QStringLiteral("parseButton"))->click();
        std::printf("parse ended\n");
    });
    const int code = application.exec();
    std::printf("program ended, %zu boxes\n", boxes.answered().size());
    return code;
}

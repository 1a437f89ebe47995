// The parse button on a pasted page of 4, 16 and 64 MB, measured from the paste
// until both lists have been drawn. Pages past 4 Mi characters are kept beside the
// code area's edit.
#include "PageGenerator.h"

#include "window/DesktopSeam.h"
#include "window/MessageBoxSeam.h"
#include "window/MainWindow.h"
#include "OfflinePane.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>

#include <benchmark/benchmark.h>

namespace {

void BM_PasteAndParse(benchmark::State& state)
{
    const std::string page = pixtrawl::bench::GeneratePage(static_cast<std::size_t>(state.range(0)) << 20);
    const QString pasted = QString::fromUtf8(page.data(), static_cast<qsizetype>(page.size()));
    pixtrawl::MessageBoxSeam boxes;
    boxes.setStandingAnswer(QMessageBox::Ok);
    pixtrawl::DesktopSeam desktop;
    pixtrawl::MainWindow window(new pixtrawl::OfflinePane, boxes, desktop);
    window.show();
    QApplication::processEvents();
    auto* pictures = window.findChild<QAbstractItemView*>(QStringLiteral("pictureList"));
    auto* source = window.findChild<QPlainTextEdit*>(QStringLiteral("sourceList"));
    QApplication::clipboard()->setText(pasted);

    for (auto _ : state) {
        window.clearCodeArea();
        window.pasteIntoCodeArea();
        window.parseAddresses();
        source->repaint();
        pictures->repaint();
        QApplication::processEvents();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
    state.counters["entries"] = static_cast<double>(pictures->model()->rowCount());
    state.counters["lines"] = static_cast<double>(source->blockCount());
}
BENCHMARK(BM_PasteAndParse)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's usual code page on its home systems.
    if (qEnvironmentVariableIsEmpty("PIXTRAWL_CODEPAGE"))
        qputenv("PIXTRAWL_CODEPAGE", "GBK");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

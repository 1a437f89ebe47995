/*
 * Runs the item queue: an ItemQueueRunner gets hooks that read each item's page, drop a read, call
 * back after a pause, tell item changes and tell its end, and it downloads through its own
 * ThreadedBatchExecutor. The base folder is picked once and kept for later runs, and
 * runningChanged(true) goes out as soon as the picking starts. ended tells the result in a box
 * unless the controller was cancelled or is being destroyed.
 */
#include "flows/QueueController.h"

#include "window/DesktopSeam.h"
#include "widgets/QtText.h"
#include "window/WindowMessages.h"
#include "capture/CaptureTexts.h"
#include "download/DownloadCommandUi.h"
#include "download/ThreadedBatchExecutor.h"

#include <QFile>
#include <QTimer>

#include <algorithm>

namespace pixtrawl {

QueueController::QueueController(BrowserPane& pane, const CodePage& codePage, CaptureSettings limits,
                                 DownloadSettings settings, DownloadCommandUi& picker, WindowMessages& messages,
                                 DesktopSeam& desktop, QObject* parent)
    : QObject(parent),
      m_read(pane, codePage, limits),
      m_picker(picker),
      m_messages(messages),
      m_desktop(desktop),
      m_executor(std::make_unique<ThreadedBatchExecutor>())
{
    // The runner hears of each wall, and the window's prompt follows it; PageWall::None clears the
    // prompt.
    m_read.waitAtWalls([this](PageWall wall) {
        m_runner->waitingAtWall(wall);
        if (wall == PageWall::None)
            setWallPrompt({});
        else
            setWallPrompt(FromUtf8(WallPromptUtf8(wall)));
    });
    ItemQueueRunner::Hooks hooks;
    hooks.read = [this](const std::string& address, std::function<void()> reading, ItemQueueRunner::ItemRead done) {
        m_read.start(address, std::move(reading), std::move(done));
    };
    hooks.stopReading = [this] { m_read.drop(); };
    hooks.later = [this](std::chrono::milliseconds wait, std::function<void()> then) {
        // The timer is given this as its context, so a callback due after the controller is gone
        // does not run.
        QTimer::singleShot(wait, this, std::move(then));
    };
    hooks.changed = [this](std::size_t index) { emit itemChanged(static_cast<int>(index)); };
    hooks.ended = [this](bool stopped, std::optional<std::string> listError) { ended(stopped, listError); };
    // The runner is given the UTF-8 code page; the window's code page goes only to the reader.
    m_runner = std::make_unique<ItemQueueRunner>(m_queue, *m_executor, CodePage::utf8(), std::move(hooks), settings,
                                                 limits.pagePause);
}

QueueController::~QueueController()
{
    // Set first, so that an end told while the controller is torn down opens no box.
    m_quiet = true;
    // The worker uses the runner's command: it ends first.
    m_executor.reset();
    m_runner.reset();
}

std::size_t QueueController::add(const QString& text)
{
    const QueueAddition addition = m_queue.add(text.toStdString());
    // Refused lines are told in a notice, the added ones still go in, and only the added count is
    // returned.
    if (addition.refused > 0)
        m_messages.openNotice(QueueRefusedText(addition.refused), [] {});
    if (addition.added > 0)
        emit itemsAdded();
    return addition.added;
}

void QueueController::start(const std::string& dayStamp)
{
    // Nothing starts while a run goes on or when the queue has no next item.
    if (running() || !m_queue.next())
        return;
    // The queue asks for its base folder once; it goes on in its day folder.
    if (!m_baseFolder.empty()) {
        m_runner->start(m_baseFolder, dayStamp);
        emit runningChanged(true);
        return;
    }
    // While the question is open, stop closes it instead of stopping the runner; running is told
    // already, so the window counts the picking as part of the run.
    m_picking = true;
    emit runningChanged(true);
    m_picker.pickBaseFolder([this, dayStamp](const std::string& baseFolder) {
        m_picking = false;
        // An empty pick is the user's cancel: running ends, no folder is kept, and the next start
        // asks again.
        if (baseFolder.empty()) {
            emit runningChanged(false);
            return;
        }
        m_baseFolder = baseFolder;
        m_runner->start(baseFolder, dayStamp);
    });
}

void QueueController::setKeepFormat(bool keep)
{
    DownloadSettings settings = m_runner->settings();
    // Only the keep flag changes; the runner's other settings stay as they are.
    settings.saving.keepFormat = keep;
    m_runner->setSettings(settings);
}

void QueueController::stop()
{
    if (m_picking) {
        m_picker.closeQuestion();
        m_picking = false;
        emit runningChanged(false);
        return;
    }
    m_runner->stop();
}

void QueueController::retryFailed(const std::string& dayStamp)
{
    if (running() || m_queue.retryFailed() == 0)
        return;
    // Each row is told changed, since the retry may have reset any of them.
    for (std::size_t i = 0; i < m_queue.items().size(); ++i)
        emit itemChanged(static_cast<int>(i));
    start(dayStamp);
}

void QueueController::cancel()
{
    m_quiet = true;
    stop();
}

void QueueController::setWallPrompt(const QString& prompt)
{
    if (m_wallPrompt == prompt)
        return;
    m_wallPrompt = prompt;
    emit wallPromptChanged();
}

void QueueController::ended(bool stopped, const std::optional<std::string>& listError)
{
    setWallPrompt({});
    emit runningChanged(false);
    // Cancel and destruction set m_quiet: runningChanged and the cleared prompt still go out, but
    // no box opens.
    if (m_quiet)
        return;
    // A list that could not be written is told instead of the counts.
    if (listError) {
        m_messages.openError(FromUtf8("无法写出宝贝清单.csv：") + FromUtf8(*listError));
        return;
    }
    if (stopped)
        return;
    const auto count = [this](QueueItemState state) {
        return std::count_if(m_queue.items().begin(), m_queue.items().end(),
                             [state](const QueueItem& item) { return item.state == state; });
    };
    // Eight done and two failed give "完成 8 个，失败 2 个"; items in other states count in neither.
    const std::string counts = "完成 " + std::to_string(count(QueueItemState::Done)) + " 个，失败 " +
                               std::to_string(count(QueueItemState::Failed)) + " 个";
    const std::string folder = m_runner->folder();
    // Every item failed before anything of it was saved: no folder to name or open,
    // but the run's end is told all the same.
    if (folder.empty()) {
        m_messages.openNotice("宝贝队列结束，没有保存任何文件。\n" + counts + "\n每个宝贝失败的原因见宝贝队列。",
                              [] {});
        return;
    }
    const std::string text = "宝贝队列下载完成！\n" + counts + "\n保存在 " + folder +
                             "\n宝贝清单.csv 列出每个宝贝的结果。\n\n打开文件夹吗？";
    m_messages.openYesNo(text, [this, folder](bool yes) {
        // The folder is kept in the file system's encoding, so decodeName turns it back for the
        // desktop.
        if (yes)
            m_desktop.openFolder(QFile::decodeName(QByteArray::fromStdString(folder)));
    });
}

} // namespace pixtrawl

/*
 * Drives the package command. An ItemQueue holds the addresses, and an ItemQueueRunner walks them
 * through hooks bound to this object: reading goes through ItemPageRead, waits use QTimer, each
 * finished item is printed and the run's end is reported. While each download runs, a SignalStop
 * is held so that a signal cancels it. add must succeed, and the folders and format should be set,
 * before start.
 */
#include "PackageQueue.h"

#include "CliApp.h"

#include "capture/CaptureTexts.h"
#include "extract/LocaleDayStamp.h"

#include <QTimer>

#include <ostream>

namespace pixtrawl::cli {

PackageQueue::PackageQueue(BrowserPane& pane, CaptureSettings limits, const CodePage& codePage, std::ostream& out,
                           std::ostream& err, QObject* parent)
    : QObject(parent), m_out(out), m_err(err), m_read(pane, codePage, limits)
{
    ItemQueueRunner::Hooks hooks;
    // The done callback is wrapped so that any note is written to err before the results pass on
    // unchanged.
    hooks.read = [this](const std::string& address, std::function<void()> reading, ItemQueueRunner::ItemRead done) {
        m_read.start(
            address, std::move(reading),
            [this, address, done](std::optional<ItemContents> contents, std::string failure, std::string note) {
                if (!note.empty())
                    WriteMessage(m_err, "pixtrawl-cli：" + address + "：" + note);
                done(std::move(contents), std::move(failure), std::move(note));
            });
    };
    hooks.stopReading = [this] { m_read.drop(); };
    hooks.later = [this](std::chrono::milliseconds wait, std::function<void()> then) {
        // The timer has this object as its context, so Qt drops the callback if the queue is
        // destroyed first.
        QTimer::singleShot(wait, this, std::move(then));
    };
    hooks.changed = [this](std::size_t index) { changed(index); };
    hooks.ended = [this](bool stopped, std::optional<std::string> listError) { ended(stopped, listError); };
    hooks.downloading = [this](DownloadCommand* command) {
        // The earlier SignalStop is destroyed before a new one is built, so the old handlers are
        // restored first; a null command only clears it.
        m_signalStop.reset();
        if (command)
            m_signalStop.emplace(*command);
    };
    m_runner = std::make_unique<ItemQueueRunner>(m_queue, m_executor, CodePage::utf8(), std::move(hooks),
                                                 DownloadSettings(), limits.pagePause);
}

PackageQueue::~PackageQueue() = default;

bool PackageQueue::add(std::string_view text)
{
    const QueueAddition addition = m_queue.add(text);
    if (const std::string notice = QueueNoticeText(addition); !notice.empty())
        WriteMessage(m_err, "pixtrawl-cli：" + notice);
    // The printed flags are resized to the whole queue after each add, and every flag is reset to
    // false.
    m_printed.assign(m_queue.items().size(), false);
    // The check comes after the notice, so any refused addresses are reported before the
    // empty-queue message.
    if (m_queue.items().empty()) {
        WriteMessage(m_err, "pixtrawl-cli：package 至少需要一个宝贝地址");
        return false;
    }
    return true;
}

void PackageQueue::setFolders(std::optional<std::string> baseFolder, std::optional<std::string> exactFolder)
{
    m_baseFolder = std::move(baseFolder);
    m_exactFolder = std::move(exactFolder);
}

void PackageQueue::setKeepFormat(bool keep)
{
    DownloadSettings settings = m_runner->settings();
    settings.saving.keepFormat = keep;
    m_runner->setSettings(settings);
}

void PackageQueue::start()
{
    // An exact folder wins over the base folder; with neither, an empty base folder is passed.
    if (m_exactFolder)
        m_runner->startInto(*m_exactFolder);
    else
        m_runner->start(m_baseFolder.value_or(std::string()), TodayFolderDayStamp());
}

void PackageQueue::changed(std::size_t index)
{
    const QueueItem& item = m_queue.at(index);
    // Only the three final states print, and the flag makes each item print once even if it
    // changes again afterwards.
    const bool ended = item.state == QueueItemState::Done || item.state == QueueItemState::Failed ||
                       item.state == QueueItemState::Stopped;
    if (!ended || m_printed[index])
        return;
    m_printed[index] = true;
    std::string line = QueueStateText(item) + "\t" + item.address + "\t";
    // The folder column stays empty unless both the item's folder and the run's folder are known.
    if (!item.folder.empty() && !m_runner->folder().empty())
        line += m_runner->folder() + "/" + item.folder;
    WriteMessage(m_out, line);
    // Each line is flushed at once, so a reader of the pipe sees items as they end.
    m_out.flush();
}

void PackageQueue::ended(bool stopped, const std::optional<std::string>& listError)
{
    // The handlers are restored before raiseCaught. If no signal was recorded, raiseCaught returns
    // and a stopped run still finishes with a failing status.
    m_signalStop.reset();
    // A run stopped by a signal ends by that signal, its list written.
    if (stopped)
        SignalStop::raiseCaught();
    int status = m_queue.anyFailed() || stopped ? ExitFailed : ExitOk;
    if (listError) {
        WriteMessage(m_err, "pixtrawl-cli：无法写出" + std::string(ItemListName) + "：" + *listError);
        status = ExitFailed;
    } else if (!m_runner->folder().empty()) {
        // The list's path is printed only when it was written and the run has a folder.
        WriteMessage(m_out, std::string(ItemListName) + "：" + m_runner->folder() + "/" + std::string(ItemListName));
    }
    emit finished(status);
}

} // namespace pixtrawl::cli

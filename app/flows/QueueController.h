#pragma once

#include "capture/CaptureSettings.h"
#include "capture/ItemPageRead.h"
#include "download/DownloadSettings.h"
#include "download/ItemQueue.h"
#include "download/ItemQueueRunner.h"

#include <QObject>
#include <QString>

#include <memory>
#include <string>

namespace pixtrawl {

class BrowserPane;
class CodePage;
class DesktopSeam;
class DownloadCommandUi;
class ThreadedBatchExecutor;
class WindowMessages;

// The window's 宝贝队列: the queue of item addresses, run on the window's browser pane
// one item after another into one day folder below the folder the user picks at 开始;
// the pictures are fetched on a worker thread. At the end a box names the folder and
// the counts and offers to open the folder; nothing is asked between items. A login or
// slider page pauses the queue with the page in the pane until the person is done.
class QueueController final : public QObject {
    Q_OBJECT
public:
    // picker: the download's picker, which opens at the folder picked last.
    QueueController(BrowserPane& pane, const CodePage& codePage, CaptureSettings limits, DownloadSettings settings,
                    DownloadCommandUi& picker, WindowMessages& messages, DesktopSeam& desktop,
                    QObject* parent = nullptr);
    ~QueueController() override;

    // Queues the addresses of the text; more than the queue holds are refused with a
    // message. How many were added.
    std::size_t add(const QString& text);
    // 开始: runs the waiting items; the first start of a queue asks for the base folder.
    void start(const std::string& dayStamp);
    // 停止
    void stop();
    // 重试失败的宝贝: the failed items again, into their folders.
    void retryFailed(const std::string& dayStamp);
    // The window closes: the queue stops without another word.
    void cancel();
    bool running() const { return m_runner->running() || m_picking; }
    // Whether the items saved from now on keep their pictures' formats ("保留原格式").
    void setKeepFormat(bool keep);
    const ItemQueue& queue() const { return m_queue; }
    // While the queue waits at a login or slider page: what the person is to do there.
    const QString& wallPrompt() const { return m_wallPrompt; }

signals:
    void itemChanged(int index);
    void itemsAdded();
    void runningChanged(bool running);
    // wallPrompt() has changed.
    void wallPromptChanged();

private:
    void ended(bool stopped, const std::optional<std::string>& listError);
    void setWallPrompt(const QString& prompt);

    ItemQueue m_queue;
    ItemPageRead m_read;
    DownloadCommandUi& m_picker;
    WindowMessages& m_messages;
    DesktopSeam& m_desktop;
    std::string m_baseFolder;
    bool m_picking = false;
    bool m_quiet = false;
    QString m_wallPrompt;
    // Declared before the runner: it goes after the runner's command.
    std::unique_ptr<ThreadedBatchExecutor> m_executor;
    std::unique_ptr<ItemQueueRunner> m_runner;
};

} // namespace pixtrawl

#pragma once

#include "DownloadCommand.h"
#include "DownloadSettings.h"
#include "ItemQueue.h"
#include "QueueDownloadUi.h"
#include "extract/CodePage.h"
#include "extract/ItemPageReader.h"
#include "extract/PageWall.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pixtrawl {

class BatchExecutor;

// Runs a queue one item after another: reads the item from its page, saves it as
// 下载整个宝贝 does into its own folder inside one day folder for the whole queue, writes
// 宝贝清单.csv there after each item, and goes on to the next, past a failed one. Page
// loads are paced. What opens and reads a page, and the event loop's timer, come from
// the front end; so the window and the command line run the same queue.
class ItemQueueRunner final {
public:
    // The item read from its page, or why none was (contents empty); note says what of
    // its description could not be had, which fails the item (its files are saved).
    using ItemRead = std::function<void(std::optional<ItemContents> contents, std::string failure, std::string note)>;
    struct Hooks {
        // Opens the page and reads the item; reading() once the page is there and is
        // read. done is called once, unless stopReading comes first.
        std::function<void(const std::string& address, std::function<void()> reading, ItemRead done)> read;
        std::function<void()> stopReading;
        // Calls then after wait, from the event loop.
        std::function<void(std::chrono::milliseconds wait, std::function<void()> then)> later;
        // The row of the item changed.
        std::function<void(std::size_t index)> changed;
        // The queue has no item left to run, or was stopped; listError is why the list
        // could not be written, if it could not.
        std::function<void(bool stopped, std::optional<std::string> listError)> ended;
        // The item's download started with this command (null: it ended), for a
        // front end that stops it on a signal; may be left empty.
        std::function<void(DownloadCommand* command)> downloading;
        // The clock the pace is kept by; the steady clock when empty.
        std::function<std::chrono::steady_clock::time_point()> now;
    };

    // pace: the least time between two page loads. The executor has to be idle or gone
    // before the runner goes.
    ItemQueueRunner(ItemQueue& queue, BatchExecutor& executor, CodePage codePage, Hooks hooks,
                    DownloadSettings settings = {}, std::chrono::milliseconds pace = std::chrono::seconds(3));
    ~ItemQueueRunner();
    ItemQueueRunner(const ItemQueueRunner&) = delete;
    ItemQueueRunner& operator=(const ItemQueueRunner&) = delete;

    // Runs the items that wait into the day's folder below baseFolder (the first free
    // one of the day, made by the first item that saves anything); a queue run before
    // goes on in the folder it had. Returns at once.
    void start(const std::string& baseFolder, const std::string& dayStamp);
    // The same into exactly this folder.
    void startInto(const std::string& folder);
    // 停止: the item under way ends, what it saved stays, the rest keeps waiting.
    void stop();
    bool running() const { return m_running; }
    // The item being read waits for the person at this wall (a login or slider page),
    // or, with PageWall::None, is being opened again once the wall has gone.
    void waitingAtWall(PageWall wall);
    // The limits and the saving of the items started from now on.
    void setSettings(const DownloadSettings& settings) { m_settings = settings; }
    const DownloadSettings& settings() const { return m_settings; }
    // The queue's folder, once an item made it; empty before.
    const std::string& folder() const { return m_folder; }

private:
    void begin();
    void runNext();
    void read(std::size_t index);
    void itemRead(std::size_t index, std::optional<ItemContents> contents, const std::string& failure,
                  std::string note);
    void saved(std::size_t index, const ItemContents& contents, const DownloadCommandResult& result,
               std::exception_ptr error);
    void itemEnded(std::size_t index, ItemListRow row, std::optional<std::string> failure);
    void end(bool stopped);
    std::optional<std::string> writeList() const;
    std::chrono::steady_clock::time_point now() const;
    // Runs then from the event loop, unless the run it belongs to was stopped meanwhile.
    void later(std::chrono::milliseconds wait, std::function<void()> then);

    ItemQueue& m_queue;
    BatchExecutor& m_executor;
    CodePage m_codePage;
    Hooks m_hooks;
    DownloadSettings m_settings;
    std::chrono::milliseconds m_pace;
    std::string m_baseFolder;
    std::string m_dayStamp;
    std::string m_folder;
    bool m_running = false;
    // Counts the runs: a step of a run that was stopped does nothing.
    std::uint64_t m_run = 0;
    std::optional<std::chrono::steady_clock::time_point> m_lastLoad;
    std::optional<std::size_t> m_current;
    bool m_stopping = false;
    // Kept until the next item is read: a command ends inside its own calls.
    std::unique_ptr<QueueDownloadUi> m_ui;
    std::unique_ptr<DownloadCommand> m_command;
    std::string m_downloadError;
};

// The files saved in each group folder of an item's folder (主图, 颜色分类, 详情, 视频).
std::array<std::size_t, 4> SavedFileCounts(const std::string& itemFolder);

} // namespace pixtrawl

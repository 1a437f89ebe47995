/*
 * Runs an ItemQueue one item at a time through hooks supplied by the front end. start or startInto
 * calls begin; runNext waits out the pace; read opens the page; itemRead starts a DownloadCommand;
 * saved builds the item's row; itemEnded writes the list and schedules runNext again, until next()
 * finds nothing and end(false) reports. Every deferred step or page callback captures the run
 * number m_run and does nothing once it has changed. begin, stop, end and the destructor all bump
 * it. m_command and m_ui stay alive until the next item is read.
 */
#include "ItemQueueRunner.h"

#include "PackageFolders.h"

#include <filesystem>
#include <stdexcept>

namespace pixtrawl {
namespace {

// Index order here is the order of SavedFileCounts' result.
constexpr std::array<std::string_view, 4> Groups{MainGroup, ColourGroup, DescriptionGroup, VideoGroup};

// The exception's message is returned; any exception not derived from std::exception gets a fixed
// text instead.
std::string MessageOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return failure.what();
    } catch (...) {
        return "未知错误";
    }
}

// A path within the run's folder as the list names it: within the item's folder.
std::string WithinItemFolder(const std::string& path)
{
    // Drops the first path component: "ItemA/main/1.jpg" becomes "main/1.jpg". A path with no
    // slash is returned unchanged.
    const std::size_t slash = path.find('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::array<std::size_t, 4> SavedFileCounts(const std::string& itemFolder)
{
    std::array<std::size_t, 4> counts{};
    for (std::size_t group = 0; group < Groups.size(); ++group) {
        std::error_code error;
        // With the error_code overloads, a missing group folder gives a count of 0 instead of
        // throwing, and an error in the middle of iterating ends that group's count.
        std::filesystem::directory_iterator files(std::filesystem::path(itemFolder) / std::string(Groups[group]),
                                                  error);
        for (; !error && files != std::filesystem::directory_iterator(); files.increment(error)) {
            // Part files are hidden; only whole files count.
            if (files->is_regular_file(error) && !files->path().filename().string().starts_with('.'))
                ++counts[group];
        }
    }
    return counts;
}

ItemQueueRunner::ItemQueueRunner(ItemQueue& queue, BatchExecutor& executor, CodePage codePage, Hooks hooks,
                                 DownloadSettings settings, std::chrono::milliseconds pace)
    : m_queue(queue),
      m_executor(executor),
      m_codePage(std::move(codePage)),
      m_hooks(std::move(hooks)),
      m_settings(settings),
      m_pace(pace)
{
}

ItemQueueRunner::~ItemQueueRunner()
{
    // Nothing is reported any more: the front end goes too.
    ++m_run;
    if (m_command)
        m_command->cancel();
    if (m_running && !m_command && m_hooks.stopReading)
        m_hooks.stopReading();
}

void ItemQueueRunner::start(const std::string& baseFolder, const std::string& dayStamp)
{
    // m_folder is left as it is, so a queue that saved before keeps its folder.
    m_baseFolder = baseFolder;
    m_dayStamp = dayStamp;
    begin();
}

void ItemQueueRunner::startInto(const std::string& folder)
{
    m_folder = folder;
    begin();
}

void ItemQueueRunner::begin()
{
    // A second start while running throws std::logic_error.
    if (m_running)
        throw std::logic_error("The queue is already running");
    m_running = true;
    m_stopping = false;
    ++m_run;
    // The first step runs from the event loop, so start returns at once.
    later(std::chrono::milliseconds(0), [this] { runNext(); });
}

void ItemQueueRunner::later(std::chrono::milliseconds wait, std::function<void()> then)
{
    // The run number is taken when the step is scheduled and compared when it fires.
    m_hooks.later(wait, [this, run = m_run, then = std::move(then)] {
        if (run == m_run)
            then();
    });
}

void ItemQueueRunner::runNext()
{
    const std::optional<std::size_t> next = m_queue.next();
    if (!next) {
        end(false);
        return;
    }
    // Pages are not loaded faster than the pace: the marketplace walls off what runs faster.
    const auto since = now() - m_lastLoad.value_or(std::chrono::steady_clock::time_point());
    if (m_lastLoad && since < m_pace) {
        later(std::chrono::ceil<std::chrono::milliseconds>(m_pace - since), [this] { runNext(); });
        return;
    }
    read(*next);
}

void ItemQueueRunner::read(std::size_t index)
{
    // The command before has ended and returned from its calls by now.
    m_command.reset();
    m_ui.reset();
    m_current = index;
    // The load time is set when the page is opened and set again when its read ends.
    m_lastLoad = now();
    m_queue.setState(index, QueueItemState::Opening);
    m_hooks.changed(index);
    const std::uint64_t run = m_run;
    m_hooks.read(
        m_queue.at(index).address,
        [this, run, index] {
            if (run != m_run)
                return;
            m_queue.setState(index, QueueItemState::Reading);
            m_hooks.changed(index);
        },
        [this, run, index](std::optional<ItemContents> contents, std::string failure, std::string note) {
            if (run != m_run)
                return;
            // The pace counts from the page's load, which ends with its read.
            m_lastLoad = now();
            itemRead(index, std::move(contents), failure, std::move(note));
        });
}

void ItemQueueRunner::waitingAtWall(PageWall wall)
{
    // Ignored when the runner is idle or no item is being read. PageWall::None puts the item back
    // to Opening.
    if (!m_running || !m_current)
        return;
    QueueItemState state = QueueItemState::Opening;
    if (wall == PageWall::Login)
        state = QueueItemState::NeedsLogin;
    else if (wall == PageWall::Verification)
        state = QueueItemState::NeedsCheck;
    m_queue.setState(*m_current, state);
    m_hooks.changed(*m_current);
}

void ItemQueueRunner::itemRead(std::size_t index, std::optional<ItemContents> contents, const std::string& failure,
                               std::string note)
{
    // With no contents or no files, the item ends without a download. A row still records the
    // title and id when the page gave them, and an empty failure text is replaced by a fixed one.
    if (!contents || PackageFileCount(*contents) == 0) {
        ItemListRow row;
        if (contents) {
            row.title = contents->title;
            row.itemId = contents->itemId;
        }
        row.time = SummaryDate();
        itemEnded(index, std::move(row), failure.empty() ? std::string("没有读到宝贝的图片和视频") : failure);
        return;
    }
    PackageItem item{m_queue.at(index).address, *contents, std::move(note)};
    item.folderName = m_queue.folderFor(index, PlanPackage(*contents).folderName);
    // Cleared so that a FolderNotMade ending reports this item's error, not an earlier one.
    m_downloadError.clear();
    const std::size_t total = PackageFileCount(*contents);
    m_ui = std::make_unique<QueueDownloadUi>(
        m_baseFolder,
        [this, index, total](int done) {
            m_queue.setProgress(index, static_cast<std::size_t>(done), total);
            m_hooks.changed(index);
        },
        [this](std::string_view error) { m_downloadError = error; });
    m_command = std::make_unique<DownloadCommand>(*m_ui, m_executor, m_codePage, m_settings);
    m_queue.setProgress(index, 0, total);
    m_hooks.changed(index);
    if (m_hooks.downloading)
        m_hooks.downloading(m_command.get());
    // The downloading hook is cleared even for a stale run, so the front end never keeps a pointer
    // to an ended command. saved runs only for the current run.
    auto finished = [this, run = m_run, index, contents = std::move(*contents)](DownloadCommandResult result,
                                                                                std::exception_ptr error) {
        if (m_hooks.downloading)
            m_hooks.downloading(nullptr);
        if (run == m_run)
            saved(index, contents, result, error);
    };
    std::vector<PackageItem> items;
    items.push_back(std::move(item));
    // Until some item has saved, the queue has no folder, so the command makes one from the day
    // stamp. Later items go into m_folder.
    if (m_folder.empty())
        m_command->startPackage(std::move(items), m_dayStamp, std::move(finished));
    else
        m_command->startPackageInto(std::move(items), m_folder, std::move(finished));
}

void ItemQueueRunner::saved(std::size_t index, const ItemContents& contents, const DownloadCommandResult& result,
                            std::exception_ptr error)
{
    // The first download that reports a folder fixes the folder for the whole queue.
    if (m_folder.empty())
        m_folder = result.folder;
    if (!result.itemFolders.empty())
        m_queue.folderNamed(index, result.itemFolders.front());
    ItemListRow row;
    row.title = contents.title;
    row.itemId = contents.itemId;
    row.time = SummaryDate();
    if (!m_folder.empty())
        row.saved = SavedFileCounts(m_folder + "/" + m_queue.at(index).folder);
    for (const FailedLine& line : result.batch.failures)
        row.failures.push_back({WithinItemFolder(line.label), line.address, line.reason});
    // What failed of the item beyond its files (its folder, its description).
    for (const PackageFailure& failure : result.itemFailures)
        row.failures.push_back({WithinItemFolder(failure.path), failure.address, failure.reason});
    const bool stopped = result.end == DownloadCommandEnd::Stopped || result.end == DownloadCommandEnd::Cancelled;
    // The item is ended first, which stores its row, and then its state is overwritten with
    // Stopped. The whole run then ends as stopped.
    if (stopped || m_stopping) {
        m_queue.end(index, std::move(row), std::nullopt);
        m_queue.setState(index, QueueItemState::Stopped);
        m_hooks.changed(index);
        end(true);
        return;
    }
    // The first matching cause wins: an exception, then a folder that was not made, then an
    // unfinished download, then an item failure, then failed files. For example, two failed files
    // give "2 个文件没有下载".
    std::optional<std::string> failure;
    if (error)
        failure = MessageOf(error);
    else if (result.end == DownloadCommandEnd::FolderNotMade)
        failure = m_downloadError;
    else if (result.end != DownloadCommandEnd::Completed)
        failure = "没有可下载的文件";
    else if (!result.itemFailures.empty())
        failure = result.itemFailures.front().reason;
    else if (!result.batch.failures.empty())
        failure = std::to_string(result.batch.failures.size()) + " 个文件没有下载";
    itemEnded(index, std::move(row), std::move(failure));
}

void ItemQueueRunner::itemEnded(std::size_t index, ItemListRow row, std::optional<std::string> failure)
{
    m_queue.end(index, std::move(row), std::move(failure));
    m_current.reset();
    m_hooks.changed(index);
    // The list is written after every item: a queue cut short still has its list.
    writeList();
    // The next item starts from the event loop, not inside the callback that ended this one.
    later(std::chrono::milliseconds(0), [this] { runNext(); });
}

void ItemQueueRunner::stop()
{
    if (!m_running)
        return;
    // A running download cannot be cut off here. The flag makes saved end the run as stopped once
    // the executor finishes the download.
    if (m_command && m_command->running()) {
        // The download ends from the executor; what it saved is listed then.
        m_stopping = true;
        m_command->stop();
        return;
    }
    // Bumping m_run drops any pending pace timer and any page-read callback of this run.
    ++m_run;
    if (m_current && m_hooks.stopReading)
        m_hooks.stopReading();
    m_queue.stopRunning();
    if (m_current)
        m_hooks.changed(*m_current);
    end(true);
}

std::chrono::steady_clock::time_point ItemQueueRunner::now() const
{
    // A clock from the hooks takes the place of the steady clock.
    return m_hooks.now ? m_hooks.now() : std::chrono::steady_clock::now();
}

std::optional<std::string> ItemQueueRunner::writeList() const
{
    // Before any item has saved, there is no folder, and so no list and no error.
    if (m_folder.empty())
        return std::nullopt;
    return WriteItemList(m_folder, m_queue.listRows());
}

void ItemQueueRunner::end(bool stopped)
{
    m_running = false;
    m_stopping = false;
    m_current.reset();
    // Any step still scheduled for this run is dropped. The list is written once more before the
    // front end is told.
    ++m_run;
    const std::optional<std::string> listError = writeList();
    m_hooks.ended(stopped, listError);
}

} // namespace pixtrawl

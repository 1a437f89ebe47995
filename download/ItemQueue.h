#pragma once

#include "ItemList.h"
#include "ItemPackage.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pixtrawl {

// Where an item of the queue stands; its text is QueueStateText's.
enum class QueueItemState {
    Waiting,     // 等待
    Opening,     // 正在打开
    NeedsLogin,  // 需要登录: a login page waits for the person
    NeedsCheck,  // 需要验证: a slider check waits for the person
    Reading,     // 正在读取
    Downloading, // 正在下载 N/M
    Done,        // 完成
    Failed,      // 失败：reason
    Stopped,     // 已停止
};

struct QueueItem {
    std::string address; // as given, UTF-8
    std::string itemId;  // from the address; empty when it names none
    QueueItemState state = QueueItemState::Waiting;
    std::string reason; // why it failed
    std::size_t filesDone = 0;
    std::size_t filesTotal = 0;
    // The item's folder in the queue's folder, named on its first run; reruns use it again.
    std::string folder;
    // What the list says of it once it has run: title, counts, failed files, time.
    ItemListRow row;
};

struct QueueAddition {
    std::size_t added = 0;
    std::size_t duplicates = 0;   // the same item as one queued before
    std::size_t refused = 0;      // beyond the queue's limit
    std::size_t notAddresses = 0; // words that name no site (a title pasted with its link)
};

// The addresses in pasted text: one a line, or several on a line separated by blanks;
// a word that starts with '#' starts a comment to the end of its line.
std::vector<std::string> AddressesInText(std::string_view text);

// The queue of item addresses and what came of each, without widgets: the window's
// 宝贝队列 and the command line's package from a list run it one item after another.
class ItemQueue final {
public:
    static constexpr std::size_t MaxItems = 1000;

    // Queues the addresses of the text (AddressesInText): an item already queued (the
    // same item id, or the same address when it names none) is queued once, and what
    // goes beyond MaxItems is refused.
    QueueAddition add(std::string_view text);
    void clear();

    const std::vector<QueueItem>& items() const { return m_items; }
    const QueueItem& at(std::size_t index) const { return m_items.at(index); }
    // The item to run next: the first that waits or was stopped.
    std::optional<std::size_t> next() const;
    // Whether an item is under way (opening, waiting for a login, read or downloaded).
    bool running() const;
    bool anyFailed() const;

    void setState(std::size_t index, QueueItemState state, std::string reason = {});
    // Downloading: done of total files.
    void setProgress(std::size_t index, std::size_t done, std::size_t total);
    // The item's folder: the name it got on an earlier run, else planned, numbered when
    // another item of the queue has that name already.
    const std::string& folderFor(std::size_t index, std::string_view planned);
    // The download named the item's folder otherwise (its name held another item's folder
    // already): the row and the reruns use the name it got.
    void folderNamed(std::size_t index, std::string name);
    // The item ended: done when nothing failed, else failed with the reason.
    void end(std::size_t index, ItemListRow row, std::optional<std::string> failure);
    // 停止: the item under way is stopped (what it saved stays); the rest keep waiting.
    void stopRunning();
    // 重试失败的宝贝: the failed items wait again, for their own folders. How many.
    std::size_t retryFailed();

    // One row per item that has run, in the queue's order, for 宝贝清单.csv.
    std::vector<ItemListRow> listRows() const;

private:
    std::vector<QueueItem> m_items;
    UniqueNames m_folderNames;
};

// "等待", "正在下载 3/10", "失败：页面打不开", ...
std::string QueueStateText(const QueueItem& item);
// Whether a word of pasted text can be an address: it names its scheme, or its site
// (the part before any '/', '?' or '#', without its port) is a host name with a dot, as
// "item.taobao.com/…" is, or an IPv4 address.
bool LooksLikeAddress(std::string_view word);
// What the user is told of words not queued: addresses refused beyond the limit, and
// words that are no addresses; empty when every word was queued or was a duplicate.
std::string QueueNoticeText(const QueueAddition& addition);

} // namespace pixtrawl

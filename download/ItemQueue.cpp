/*
 * Turns pasted text into queue items and keeps what became of each. AddressesInText splits the
 * text into words, LooksLikeAddress filters them, and add appends the rest unless they repeat an
 * item or pass MaxItems. The runner then moves each item through setState, setProgress and end,
 * picks the next one with next, and can put items back with stopRunning and retryFailed. One
 * UniqueNames, m_folderNames, is shared by all items so that their folders get distinct names;
 * clear resets it together with the items. listRows and QueueStateText turn the items into the
 * list's rows.
 */
#include "ItemQueue.h"

#include "extract/ItemAddress.h"
#include "extract/PageAddress.h"

#include <algorithm>
#include <cctype>

namespace pixtrawl {

namespace {

// The length of the blank at the start of text (ASCII blanks and the ideographic space
// that Chinese input puts between words); 0 when it starts with none.
std::size_t BlankAt(std::string_view text)
{
    // An empty view returns 0 here, so front() below is never read on empty text.
    if (text.empty())
        return 0;
    // An ASCII blank is one byte. '\n' and '\r' are left out because the caller treats them as
    // line ends, which also end a comment.
    if (std::string_view(" \t\f\v").find(text.front()) != std::string_view::npos)
        return 1;
    // The ideographic space takes several bytes in UTF-8, so its full length is returned and the
    // caller skips the whole character, not a single byte of it.
    return text.starts_with("\u3000") ? std::string_view("\u3000").size() : 0;
}

} // namespace

// Traced: "a b #c d\ne" gives "a" and "b"; "#c" starts a comment, so "d" is dropped too; the '\n'
// ends the comment, so "e" is kept.
std::vector<std::string> AddressesInText(std::string_view text)
{
    std::vector<std::string> addresses;
    bool comment = false;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == '\n' || text[at] == '\r') {
            comment = false;
            ++at;
            continue;
        }
        // Blanks are skipped before a word starts, so every word begins with a character that is
        // neither a blank nor a line end.
        if (const std::size_t blank = BlankAt(text.substr(at))) {
            at += blank;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r' && BlankAt(text.substr(end)) == 0)
            ++end;
        // The flag stays set until the next line end. '#' counts only as a word's first character,
        // so "a#b" is still a word.
        comment = comment || text[at] == '#';
        if (!comment)
            addresses.emplace_back(text.substr(at, end - at));
        at = end;
    }
    return addresses;
}

// Each new item is pushed at once, so a second copy inside the same paste counts as a duplicate.
// The duplicate check comes before the limit check, so a repeat sent to a full queue counts as a
// duplicate, not as refused.
QueueAddition ItemQueue::add(std::string_view text)
{
    QueueAddition addition;
    for (std::string& address : AddressesInText(text)) {
        if (!LooksLikeAddress(address)) {
            ++addition.notAddresses;
            continue;
        }
        const std::string itemId(ItemIdOfAddress(address));
        const bool queued = std::any_of(m_items.begin(), m_items.end(), [&](const QueueItem& item) {
            // An address with an item id matches any item with that id, even one given by a
            // different link. An address without an id matches only items without an id whose
            // address text is the same.
            return itemId.empty() ? item.itemId.empty() && item.address == address : item.itemId == itemId;
        });
        if (queued) {
            ++addition.duplicates;
        } else if (m_items.size() >= MaxItems) {
            ++addition.refused;
        } else {
            // The address can be moved because it belongs to the temporary vector returned by
            // AddressesInText.
            m_items.push_back({.address = std::move(address), .itemId = itemId, .reason = {}, .folder = {}, .row = {}});
            ++addition.added;
        }
    }
    return addition;
}

void ItemQueue::clear()
{
    m_items.clear();
    // Folder names are forgotten with the items, so a new queue can use the same names again.
    m_folderNames = {};
}

std::optional<std::size_t> ItemQueue::next() const
{
    // Stopped items run again just like waiting ones. The search follows queue order, so a stopped
    // item near the front resumes before waiting items behind it.
    const auto found = std::find_if(m_items.begin(), m_items.end(), [](const QueueItem& item) {
        return item.state == QueueItemState::Waiting || item.state == QueueItemState::Stopped;
    });
    if (found == m_items.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - m_items.begin());
}

namespace {

// Opening through Downloading count as under way. Waiting, Done, Failed and Stopped do not.
bool UnderWay(const QueueItem& item)
{
    return item.state == QueueItemState::Opening || item.state == QueueItemState::NeedsLogin ||
           item.state == QueueItemState::NeedsCheck || item.state == QueueItemState::Reading ||
           item.state == QueueItemState::Downloading;
}

} // namespace

bool ItemQueue::running() const { return std::any_of(m_items.begin(), m_items.end(), UnderWay); }

bool ItemQueue::anyFailed() const
{
    return std::any_of(m_items.begin(), m_items.end(),
                       [](const QueueItem& item) { return item.state == QueueItemState::Failed; });
}

// at() throws std::out_of_range for a bad index. The reason is always replaced, so it is cleared
// when none is given.
void ItemQueue::setState(std::size_t index, QueueItemState state, std::string reason)
{
    QueueItem& item = m_items.at(index);
    item.state = state;
    item.reason = std::move(reason);
}

// Any progress report puts the item in the Downloading state, whatever state it had before.
void ItemQueue::setProgress(std::size_t index, std::size_t done, std::size_t total)
{
    QueueItem& item = m_items.at(index);
    item.state = QueueItemState::Downloading;
    item.filesDone = done;
    item.filesTotal = total;
}

const std::string& ItemQueue::folderFor(std::size_t index, std::string_view planned)
{
    QueueItem& item = m_items.at(index);
    // Only the first call gives the item a name. Later calls, including those of reruns, return
    // the folder it already has.
    if (item.folder.empty())
        item.folder = m_folderNames.take(planned, {});
    return item.folder;
}

void ItemQueue::folderNamed(std::size_t index, std::string name)
{
    QueueItem& item = m_items.at(index);
    // An empty name, or the name the item already holds, takes nothing from m_folderNames.
    if (name.empty() || name == item.folder)
        return;
    item.folder = m_folderNames.take(name, {});
}

void ItemQueue::end(std::size_t index, ItemListRow row, std::optional<std::string> failure)
{
    QueueItem& item = m_items.at(index);
    // The row is stored whatever the outcome. A failure makes the item Failed with that reason;
    // otherwise it is Done and its reason is cleared.
    item.row = std::move(row);
    if (failure)
        setState(index, QueueItemState::Failed, std::move(*failure));
    else
        setState(index, QueueItemState::Done);
}

void ItemQueue::stopRunning()
{
    for (QueueItem& item : m_items) {
        // Only items under way change state. Waiting, Done and Failed items stay as they are.
        if (UnderWay(item))
            item.state = QueueItemState::Stopped;
    }
}

std::size_t ItemQueue::retryFailed()
{
    std::size_t again = 0;
    for (QueueItem& item : m_items) {
        if (item.state != QueueItemState::Failed)
            continue;
        // The item keeps its folder and its row, so the rerun saves into the same folder.
        item.state = QueueItemState::Waiting;
        item.reason.clear();
        ++again;
    }
    return again;
}

std::vector<ItemListRow> ItemQueue::listRows() const
{
    std::vector<ItemListRow> rows;
    for (const QueueItem& item : m_items) {
        // An item that waits and has no row time has never run. A retried item still has its
        // earlier row time, so it stays in the list.
        if (item.state == QueueItemState::Waiting && item.row.time.empty())
            continue;
        // The stored row is copied, and then the queue's own address, folder and state text
        // replace its fields. The page's item id is kept, and the address's id is used only when
        // the page gave none.
        ItemListRow row = item.row;
        row.address = item.address;
        if (row.itemId.empty())
            row.itemId = item.itemId;
        row.folder = item.folder;
        row.state = QueueStateText(item);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string QueueStateText(const QueueItem& item)
{
    switch (item.state) {
    case QueueItemState::Waiting: return "等待";
    case QueueItemState::Opening: return "正在打开";
    case QueueItemState::NeedsLogin: return "需要登录";
    case QueueItemState::NeedsCheck: return "需要验证";
    case QueueItemState::Reading: return "正在读取";
    case QueueItemState::Downloading:
        // For example, 3 files done of 10 gives "正在下载 3/10".
        return "正在下载 " + std::to_string(item.filesDone) + "/" + std::to_string(item.filesTotal);
    case QueueItemState::Done: return "完成";
    case QueueItemState::Failed: return "失败：" + item.reason;
    case QueueItemState::Stopped: return "已停止";
    }
    // Reached only by a value outside the listed enumerators.
    return {};
}

bool LooksLikeAddress(std::string_view word)
{
    // One that names its scheme is one, whatever its site.
    if (!word.starts_with("//") && !ResolvedAddress(word).empty())
        return true;
    if (word.starts_with("//"))
        word.remove_prefix(2);
    // The site is cut at the first '/', '?' or '#', and then at the port: "item.taobao.com:443/x"
    // becomes "item.taobao.com".
    std::string_view site = word.substr(0, word.find_first_of("/?#"));
    site = site.substr(0, site.find(':'));
    // A host name of labels, the last one letters ("item.taobao.com"), or an IPv4
    // address: a title's "9.9包邮" or "V1.0" names no site.
    const auto isAny = [](std::string_view text, auto test) {
        return !text.empty() && std::all_of(text.begin(), text.end(),
                                            [test](char c) { return test(static_cast<unsigned char>(c)) != 0; });
    };
    const std::size_t lastDot = site.rfind('.');
    // The site must contain a dot, must not start with a dot, must have no empty label, and may
    // use only ASCII letters, digits, '-' and '.'. A trailing dot, as in "V1.", leaves an empty
    // last label, so only a dotted quad can still pass.
    if (lastDot == std::string_view::npos || site.starts_with('.') || site.find("..") != std::string_view::npos ||
        !isAny(site, [](int c) { return std::isalnum(c) || c == '-' || c == '.'; }))
        return false;
    const bool dottedQuad = std::count(site.begin(), site.end(), '.') == 3 &&
                            isAny(site, [](int c) { return std::isdigit(c) || c == '.'; });
    // "V1.0" fails here because its last label "0" has no letters; "example.com" passes.
    return dottedQuad || isAny(site.substr(lastDot + 1), [](int c) { return std::isalpha(c); });
}

std::string QueueNoticeText(const QueueAddition& addition)
{
    std::string text;
    // The sentence about refused items comes first. Duplicates are never reported.
    if (addition.refused > 0)
        text += "宝贝队列最多 " + std::to_string(ItemQueue::MaxItems) + " 个宝贝，多出的 " +
                std::to_string(addition.refused) + " 个没有加入。";
    if (addition.notAddresses > 0)
        text += "有 " + std::to_string(addition.notAddresses) + " 个词不是宝贝地址，没有加入。";
    return text;
}

} // namespace pixtrawl

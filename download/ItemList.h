#pragma once

#include "ItemPackage.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pixtrawl {

// The list of what came of each item of a queue, in the queue's day folder.
inline constexpr std::string_view ItemListName = "宝贝清单.csv";

// One item as the list shows it; every text in UTF-8.
struct ItemListRow {
    std::string title;
    std::string itemId;
    std::string address;
    // The item's folder within the queue's folder; empty when none was made.
    std::string folder;
    // What came of it: "完成", "失败：…", "已停止".
    std::string state;
    // The files saved in each group: 主图, 颜色分类, 详情, 视频.
    std::array<std::size_t, 4> saved{};
    std::vector<PackageFailure> failures;
    // When the item ended, as SummaryDate gives it.
    std::string time;
};

// The list as spreadsheet programs read it: UTF-8 with a byte order mark, a header, one
// line per row ending in CR LF; a field that holds a comma, a quote or a blank at either
// end is quoted, its quotes doubled. Control characters become blanks, so that a row
// stays one line, and a field that a spreadsheet would take for a formula (= + - @) is
// kept as text by a leading apostrophe.
std::string ItemListText(const std::vector<ItemListRow>& rows);

// Writes the list into the folder, whole or not at all (through a part file renamed in
// place of the old list). The reason when it cannot be written.
std::optional<std::string> WriteItemList(const std::string& folder, const std::vector<ItemListRow>& rows);

} // namespace pixtrawl

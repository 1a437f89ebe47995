#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pixtrawl {

struct FailedLine {
    std::ptrdiff_t lineNumber = 0; // 0-based
    std::string address;           // the line as read, in the list's code page
    std::string reason;            // UTF-8
    std::string label;             // how messages name the file, UTF-8; empty: by its line number
    bool video = false;            // a whole item's video, counted apart from its pictures
};

// What a batch did. Lines that the kind test skipped, and pictures below the minimum
// size, are neither saved nor failed.
struct BatchResult {
    std::vector<FailedLine> failures;
    // The skipped pictures below the minimum size, the reason telling their size.
    std::vector<FailedLine> tooSmall;
    std::ptrdiff_t saved = 0;
    // A whole item's run counts its pictures and its videos apart: of the saved, the videos.
    bool kindsApart = false;
    std::ptrdiff_t savedVideos = 0;
    std::ptrdiff_t skipped = 0;  // the tooSmall ones included
    std::ptrdiff_t unticked = 0; // lines the user chose not to save
    std::ptrdiff_t linesDone = 0;
    bool cancelled = false;
    // With the original pictures asked for: of the saved pictures (videos have no
    // original), how many are originals and how many came from the line as written
    // because its original failed.
    bool originalsAsked = false;
    std::ptrdiff_t originals = 0;
    std::ptrdiff_t fellBack = 0;
    // Of the saved pictures, how many were converted (WebP, AVIF, HEIC saved as JPEG, PNG
    // or GIF).
    std::ptrdiff_t converted = 0;

    std::ptrdiff_t failedCount() const { return static_cast<std::ptrdiff_t>(failures.size()); }
    std::ptrdiff_t failedVideos() const
    {
        return std::count_if(failures.begin(), failures.end(), [](const FailedLine& line) { return line.video; });
    }
};

// How many failed lines the completion text lists, each on a line of its own, before
// it says how many more there are: the box stays readable when hundreds fail.
inline constexpr std::size_t ListedFailureCount = 10;

// The completion message, in UTF-8: "图片下载完成！", then "已保存 S 张到 FOLDER", then
// when the originals were asked for how many came, then how many lines were skipped
// (no picture address), then when lines failed their count and the first of them, each
// as its file would be named with its reason ("3.jpg：HTTP 404").
std::string CompletionText(const BatchResult& result, std::string_view folder);

// The offer to fetch the failed lines again.
std::string RetryQuestion(const BatchResult& result);

// The completion message with the offer to fetch the failed lines again.
std::string RetryOfferText(const BatchResult& result, std::string_view folder);

// The message of a run that the user stopped: "已停止" and what was saved where.
std::string StoppedText(const BatchResult& result, std::string_view folder);

// The counts line, "成功 S 张，失败 F 张", with the originals behind the saved count when
// they were asked for, and how many were converted when any were.
std::string CountsText(const BatchResult& result);

// "其中 C 张由 WebP、AVIF、HEIC 转为 JPEG、PNG 或 GIF"; empty when none was converted.
std::string ConvertedText(const BatchResult& result);

// "其中原图 U 张", and how many fell back to the line as written when any did; empty
// when the originals were not asked for.
std::string OriginalsText(const BatchResult& result);

} // namespace pixtrawl

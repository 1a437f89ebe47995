#include "BatchResult.h"

#include "DownloadPaths.h"
#include "DownloadTexts.h"

#include <optional>

namespace pixtrawl {
namespace {

// "S 张", or for a whole item "图片 P 张、视频 V 个".
std::string SavedCountText(const BatchResult& result)
{
    if (!result.kindsApart)
        return std::to_string(result.saved) + " 张";
    return "图片 " + std::to_string(result.saved - result.savedVideos) + " 张、视频 " +
           std::to_string(result.savedVideos) + " 个";
}

// "F 张", or when a whole item's videos failed too "图片 P 张、视频 V 个": a video is
// no picture.
std::string FailedCountText(const BatchResult& result)
{
    const std::ptrdiff_t videos = result.failedVideos();
    if (videos == 0)
        return std::to_string(result.failedCount()) + " 张";
    return "图片 " + std::to_string(result.failedCount() - videos) + " 张、视频 " + std::to_string(videos) + " 个";
}

// The failed line as its file would be named ("3.jpg"), or its number alone when its
// text names no kind of picture.
std::string FailedFileName(const FailedLine& failure)
{
    if (!failure.label.empty())
        return failure.label;
    const std::optional<std::string_view> extension = KindExtension(failure.address);
    return extension ? FileName(failure.lineNumber, *extension) : std::to_string(failure.lineNumber);
}

// "已保存 S 张到 FOLDER", then the skipped lines and the failed lines with their
// reasons when there are any.
std::string SavedAndFailedLines(const BatchResult& result, std::string_view folder)
{
    std::string text = "已保存 " + SavedCountText(result) + "到 ";
    text += folder;
    if (result.originalsAsked)
        text += "\n" + OriginalsText(result);
    if (result.converted > 0)
        text += "\n" + ConvertedText(result);
    if (result.skipped > 0)
        text += "\n跳过 " + std::to_string(result.skipped) + " 行（不是 jpg、gif、png 图片地址）";
    if (result.unticked > 0)
        text += "\n未勾选 " + std::to_string(result.unticked) + " 张，没有下载";
    if (result.failures.empty())
        return text;
    text += "\n失败 " + FailedCountText(result) + "：";
    for (std::size_t i = 0; i < result.failures.size() && i < ListedFailureCount; ++i)
        text += "\n" + FailedFileName(result.failures[i]) + "：" + result.failures[i].reason;
    if (result.failures.size() > ListedFailureCount)
        text += "\n……另有 " + std::to_string(result.failures.size() - ListedFailureCount) + " 张";
    return text;
}

} // namespace

std::string OriginalsText(const BatchResult& result)
{
    if (!result.originalsAsked)
        return {};
    std::string text = "其中原图 " + std::to_string(result.originals) + " 张";
    if (result.fellBack > 0)
        text += "，" + std::to_string(result.fellBack) + " 张取不到原图，改存列表中的地址";
    return text;
}

std::string ConvertedText(const BatchResult& result)
{
    if (result.converted <= 0)
        return {};
    return "其中 " + std::to_string(result.converted) + " 张由 WebP、AVIF、HEIC 转为 JPEG、PNG 或 GIF";
}

std::string CountsText(const BatchResult& result)
{
    std::string text = "成功 " + SavedCountText(result);
    if (result.originalsAsked)
        text += "（" + OriginalsText(result) + "）";
    if (result.converted > 0)
        text += "（" + ConvertedText(result) + "）";
    return text + "，失败 " + FailedCountText(result);
}

std::string CompletionText(const BatchResult& result, std::string_view folder)
{
    return std::string(DownloadFinishedMessage) + "\n" + SavedAndFailedLines(result, folder);
}

std::string RetryQuestion(const BatchResult& result)
{
    return "重新下载失败的 " + FailedCountText(result) + "（保存到同一文件夹）？";
}

std::string RetryOfferText(const BatchResult& result, std::string_view folder)
{
    return CompletionText(result, folder) + "\n\n" + RetryQuestion(result);
}

std::string StoppedText(const BatchResult& result, std::string_view folder)
{
    return std::string(StoppedMessage) + "\n" + SavedAndFailedLines(result, folder);
}

} // namespace pixtrawl

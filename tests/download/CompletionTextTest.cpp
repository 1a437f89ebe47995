/*
 * Tests the text shown when a download batch finishes or is stopped: CompletionText, StoppedText,
 * RetryOfferText and CountsText are each given a hand-filled BatchResult and compared against
 * exact wording. WithFailures builds the usual case of a saved count plus failures whose addresses
 * end in line-numbered .jpg names, so expected failure lines read like "1.jpg：HTTP 404". The cases
 * pin when counts are split into pictures and videos, and when the skipped, unticked, converted
 * and original-picture lines appear. They also pin how a long failure list is cut short.
 */
#include "download/BatchResult.h"

#include <gtest/gtest.h>

#include <vector>

namespace pixtrawl {
namespace {

constexpr std::string_view Folder = "/home/u/图片/KtImg20260921-2";

BatchResult WithFailures(std::ptrdiff_t saved, std::initializer_list<std::ptrdiff_t> failedLines)
{
    BatchResult result;
    result.saved = saved;
    for (std::ptrdiff_t line : failedLines)
        result.failures.push_back({line, "http://x/" + std::to_string(line) + ".jpg", "HTTP 404", ""});
    return result;
}

TEST(CompletionText, saysHowManyPicturesWentWhere)
{
    BatchResult item = WithFailures(4, {});
    // With kindsApart set, saved counts every item and savedVideos the videos among them, so saved
    // 4 with 1 video reads as 3 pictures and 1 video.
    item.kindsApart = true;
    item.savedVideos = 1;
    EXPECT_EQ(CompletionText(item, Folder), "图片下载完成！\n已保存 图片 3 张、视频 1 个到 " + std::string(Folder));
    EXPECT_EQ(CountsText(item), "成功 图片 3 张、视频 1 个，失败 0 张");
    // Without kindsApart only the total is said, and a count of zero is still written out.
    EXPECT_EQ(CompletionText(WithFailures(3, {}), Folder), "图片下载完成！\n已保存 3 张到 " + std::string(Folder));
    EXPECT_EQ(CompletionText(WithFailures(0, {}), Folder), "图片下载完成！\n已保存 0 张到 " + std::string(Folder));
}

TEST(CompletionText, aWholeItemsFailedVideos_areCountedApartFromItsPictures)
{
    struct Case {
        const char* what;
        std::vector<bool> failedAreVideos;
        const char* failed; // the failed count as the box, the retry question and the counts line say it
    };
    // The last case shows that the failure count drops the picture/video split when no failed item
    // is a video, while the saved count keeps it.
    const Case cases[] = {
        {"pictures and a video", {false, true, false}, "图片 2 张、视频 1 个"},
        {"a video alone", {true}, "图片 0 张、视频 1 个"},
        {"pictures alone", {false, false}, "2 张"},
    };
    for (const Case& c : cases) {
        BatchResult item;
        item.kindsApart = true;
        // Saved 3 with 1 video gives the "图片 2 张、视频 1 个" that every expected text below repeats.
        item.saved = 3;
        item.savedVideos = 1;
        std::string listed;
        for (std::size_t i = 0; i < c.failedAreVideos.size(); ++i) {
            const std::string label =
                c.failedAreVideos[i] ? "视频/" + std::to_string(i) + ".mp4" : "主图/" + std::to_string(i) + ".jpg";
            item.failures.push_back({.lineNumber = static_cast<std::ptrdiff_t>(i),
                                     .address = "http://x/" + std::to_string(i),
                                     .reason = "HTTP 404",
                                     .label = label,
                                     .video = c.failedAreVideos[i]});
            listed += "\n" + label + "：HTTP 404";
        }
        // The same failed-count phrase appears twice, in the failure heading and in the retry
        // question.
        EXPECT_EQ(RetryOfferText(item, "/p"), "图片下载完成！\n已保存 图片 2 张、视频 1 个到 /p\n失败 " +
                                                  std::string(c.failed) + "：" + listed + "\n\n重新下载失败的 " +
                                                  c.failed + "（保存到同一文件夹）？")
            << c.what;
        EXPECT_EQ(CountsText(item), "成功 图片 2 张、视频 1 个，失败 " + std::string(c.failed)) << c.what;
    }
}

TEST(CompletionText, listsEachFailedLineAsItsFileWouldBeNamedWithItsReason)
{
    // Failures are listed in the order they were recorded, each named by its line number plus the
    // extension taken from its address.
    EXPECT_EQ(CompletionText(WithFailures(2, {1, 4}), "/p"),
              "图片下载完成！\n已保存 2 张到 /p\n失败 2 张：\n1.jpg：HTTP 404\n4.jpg：HTTP 404");
    BatchResult result;
    // "a.png?b" still yields ".png", so the query is ignored; an address with no recognised
    // extension leaves the bare line number "7".
    result.failures = {{0, "http://x/a.png?b", "不是图片", ""}, {7, "http://x/no-kind-in-its-start", "地址过长", ""}};
    EXPECT_EQ(CompletionText(result, "/p"),
              "图片下载完成！\n已保存 0 张到 /p\n失败 2 张：\n0.png：不是图片\n7：地址过长");
}

TEST(CompletionText, countsTheSkippedLinesSoTheGapsInTheFileNamesAreExplained)
{
    BatchResult result = WithFailures(6, {});
    // The skipped line is written the same way whether the batch completed or was stopped.
    result.skipped = 3;
    EXPECT_EQ(CompletionText(result, "/p"),
              "图片下载完成！\n已保存 6 张到 /p\n跳过 3 行（不是 jpg、gif、png 图片地址）");
    EXPECT_EQ(StoppedText(result, "/p"), "已停止\n已保存 6 张到 /p\n跳过 3 行（不是 jpg、gif、png 图片地址）");
}

TEST(CompletionText, fiveHundredFailedLines_listTheFirstTenAndSayHowManyMore)
{
    BatchResult result;
    // Line numbers are doubled so the names 0, 2, …, 18 show that the list uses line numbers, not
    // positions.
    for (std::ptrdiff_t line = 0; line < 500; ++line)
        result.failures.push_back({line * 2, "http://x/a.gif", "HTTP 404", ""});
    const std::string text = CompletionText(result, "/p");
    const std::string listed = "\n0.gif：HTTP 404\n2.gif：HTTP 404\n4.gif：HTTP 404\n6.gif：HTTP 404\n"
                               "8.gif：HTTP 404\n10.gif：HTTP 404\n12.gif：HTTP 404\n14.gif：HTTP 404\n"
                               "16.gif：HTTP 404\n18.gif：HTTP 404";
    // Only the first ten failures are listed, and the rest are summed up: 500 − 10 = 490 more.
    EXPECT_EQ(text, "图片下载完成！\n已保存 0 张到 /p\n失败 500 张：" + listed + "\n……另有 490 张");

    // With exactly ten failures, nothing is left over, so no "more" line follows.
    result.failures.resize(10);
    EXPECT_EQ(CompletionText(result, "/p"), "图片下载完成！\n已保存 0 张到 /p\n失败 10 张：" + listed);
}

TEST(CompletionText, retryOfferAndStopNameTheSameFolderAndCounts)
{
    EXPECT_EQ(RetryOfferText(WithFailures(2, {1, 4}), "/p"),
              "图片下载完成！\n已保存 2 张到 /p\n失败 2 张：\n1.jpg：HTTP 404\n4.jpg：HTTP 404\n\n"
              "重新下载失败的 2 张（保存到同一文件夹）？");
    // A stopped batch with no failures has no failure section at all.
    EXPECT_EQ(StoppedText(WithFailures(2, {}), "/p"), "已停止\n已保存 2 张到 /p");
    EXPECT_EQ(StoppedText(WithFailures(1, {3}), "/p"), "已停止\n已保存 1 张到 /p\n失败 1 张：\n3.jpg：HTTP 404");
}

TEST(CompletionText, saysHowManyOriginalsCameOnlyWhenTheyWereAskedFor)
{
    struct Case {
        bool asked;
        std::ptrdiff_t originals;
        std::ptrdiff_t fellBack;
        const char* originalsLine; // "" when there is none
    };
    // The originals line appears whenever originals were asked for, even at 0. It is absent when
    // they were not asked for, and a nonzero fellBack adds the second clause.
    const Case cases[] = {
        {false, 0, 0, ""},
        {true, 0, 0, "其中原图 0 张"},
        {true, 3, 0, "其中原图 3 张"},
        {true, 1, 2, "其中原图 1 张，2 张取不到原图，改存列表中的地址"},
    };
    for (const Case& c : cases) {
        // Saved is originals plus fell-back pictures, e.g. 1 + 2 = 3 in the last case.
        BatchResult result = WithFailures(c.originals + c.fellBack, {4});
        result.originalsAsked = c.asked;
        result.originals = c.originals;
        result.fellBack = c.fellBack;
        const std::string saved = "已保存 " + std::to_string(result.saved) + " 张到 /p";
        const std::string line = *c.originalsLine ? "\n" + std::string(c.originalsLine) : "";
        EXPECT_EQ(CompletionText(result, "/p"), "图片下载完成！\n" + saved + line + "\n失败 1 张：\n4.jpg：HTTP 404")
            << c.originalsLine;
        EXPECT_EQ(StoppedText(result, "/p"), "已停止\n" + saved + line + "\n失败 1 张：\n4.jpg：HTTP 404")
            << c.originalsLine;
        // In the counts line, the originals text is wrapped in full-width brackets right after the
        // saved count.
        const std::string counted = *c.originalsLine ? "（" + std::string(c.originalsLine) + "）" : "";
        EXPECT_EQ(CountsText(result), "成功 " + std::to_string(result.saved) + " 张" + counted + "，失败 1 张")
            << c.originalsLine;
    }
}

} // namespace
} // namespace pixtrawl

namespace pixtrawl {
namespace {

TEST(CompletionText, countsTheUntickedLinesApartFromTheSkippedOnes)
{
    BatchResult result = WithFailures(2, {4});
    result.unticked = 3;
    // The unticked line sits between the saved line and the failures, and it is left out when the
    // count is zero.
    EXPECT_EQ(CompletionText(result, "/p"),
              "图片下载完成！\n已保存 2 张到 /p\n未勾选 3 张，没有下载\n失败 1 张：\n4.jpg：HTTP 404");
    result.unticked = 0;
    EXPECT_EQ(CompletionText(result, "/p"), "图片下载完成！\n已保存 2 张到 /p\n失败 1 张：\n4.jpg：HTTP 404");
}

} // namespace
} // namespace pixtrawl

namespace pixtrawl {
namespace {

TEST(CompletionText, saysHowManyPicturesWereConvertedWhenAnyWere)
{
    BatchResult result;
    result.saved = 5;
    // The conversion line and its bracketed counts form appear only when converted is nonzero.
    result.converted = 3;
    EXPECT_EQ(CompletionText(result, "/p"),
              "图片下载完成！\n已保存 5 张到 /p\n其中 3 张由 WebP、AVIF、HEIC 转为 JPEG、PNG 或 GIF");
    EXPECT_EQ(CountsText(result), "成功 5 张（其中 3 张由 WebP、AVIF、HEIC 转为 JPEG、PNG 或 GIF），失败 0 张");
    result.converted = 0;
    EXPECT_EQ(CountsText(result), "成功 5 张，失败 0 张");
    EXPECT_EQ(CompletionText(result, "/p"), "图片下载完成！\n已保存 5 张到 /p");
}

} // namespace
} // namespace pixtrawl

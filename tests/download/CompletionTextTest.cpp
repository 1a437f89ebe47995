#include "download/BatchResult.h"

#include <gtest/gtest.h>

namespace pixtrawl {
namespace {

BatchResult WithFailures(std::ptrdiff_t saved, std::initializer_list<std::ptrdiff_t> failedLines)
{
    BatchResult result;
    result.saved = saved;
    result.skipped = 5; // skipped lines appear nowhere in the text
    for (std::ptrdiff_t line : failedLines)
        result.failures.push_back({line, "http://x/" + std::to_string(line) + ".jpg", "HTTP 404"});
    return result;
}

TEST(CompletionText, isThePlainMessageWhenEveryMatchingLineWasSaved)
{
    EXPECT_EQ(CompletionText(WithFailures(3, {})), "图片下载完成！");
    EXPECT_EQ(CompletionText(WithFailures(0, {})), "图片下载完成！");
}

TEST(CompletionText, addsTheCountsAndTheFailedLineNumbers)
{
    EXPECT_EQ(CompletionText(WithFailures(2, {1, 4})), "图片下载完成！\n成功 2 张，失败 2 张：1、4");
    EXPECT_EQ(CompletionText(WithFailures(0, {0})), "图片下载完成！\n成功 0 张，失败 1 张：0");
}

TEST(CompletionText, listsTheFirstTwentyFailedLinesThenAnEllipsis)
{
    BatchResult result;
    for (std::ptrdiff_t line = 0; line < 21; ++line)
        result.failures.push_back({line * 2, "", "x"});
    std::string numbers;
    for (std::ptrdiff_t line = 0; line < 20; ++line)
        numbers += (line ? "、" : "") + std::to_string(line * 2);
    EXPECT_EQ(CompletionText(result), "图片下载完成！\n成功 0 张，失败 21 张：" + numbers + "…");

    result.failures.pop_back();
    EXPECT_EQ(CompletionText(result), "图片下载完成！\n成功 0 张，失败 20 张：" + numbers);
}

} // namespace
} // namespace pixtrawl

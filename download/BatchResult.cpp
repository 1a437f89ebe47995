#include "BatchResult.h"

#include "DownloadTexts.h"

namespace pixtrawl {

std::string CountsText(const BatchResult& result)
{
    return "成功 " + std::to_string(result.saved) + " 张，失败 " + std::to_string(result.FailedCount()) + " 张";
}

std::string CompletionText(const BatchResult& result)
{
    std::string text(DownloadFinishedMessage);
    if (result.failures.empty())
        return text;
    text += '\n';
    text += CountsText(result);
    text += "：";
    for (std::size_t i = 0; i < result.failures.size() && i < ListedFailureCount; ++i) {
        if (i > 0)
            text += "、";
        text += std::to_string(result.failures[i].lineNumber);
    }
    if (result.failures.size() > ListedFailureCount)
        text += "…";
    return text;
}

} // namespace pixtrawl

#pragma once

#include "DownloadCommandUi.h"

#include <functional>
#include <string>

namespace pixtrawl {

// The download command's side of a queue, which asks nothing between items: the base
// folder is the one the queue was given, notices are dropped (the queue's row and list
// say what came of the item), failed files are not offered again (重试失败的宝贝 does
// that for the whole queue), and the progress goes to the item's row.
class QueueDownloadUi final : public DownloadCommandUi {
public:
    // progress: how many of the item's files are done, each time that changes; error:
    // what the command would have shown in a box.
    QueueDownloadUi(std::string baseFolder, std::function<void(int done)> progress,
                    std::function<void(std::string_view)> error)
        : m_baseFolder(std::move(baseFolder)), m_progress(std::move(progress)), m_error(std::move(error))
    {
    }

    void pickBaseFolder(std::function<void(std::string)> answer) override { answer(m_baseFolder); }
    void showNotice(std::string_view, std::function<void()> closed) override { closed(); }
    void askYesNo(std::string_view, std::function<void(bool)> answer) override { answer(false); }
    void closeQuestion() override {}
    void showError(std::string_view text) override { m_error(text); }
    void setProgressMaximum(int) override {}
    void setProgressPosition(int position) override
    {
        if (position != m_done)
            m_progress(m_done = position);
    }
    void setLineFetching(std::ptrdiff_t, bool) override {}
    void setRunning(bool) override {}
    void openFolder(const std::string&) override {}

private:
    std::string m_baseFolder;
    std::function<void(int)> m_progress;
    std::function<void(std::string_view)> m_error;
    int m_done = 0;
};

} // namespace pixtrawl

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pixtrawl {

// What the download command needs from the window: the folder picker, the message
// boxes, the progress bar and the shell. Tests answer these without blocking.
class DownloadCommandUi {
public:
    virtual ~DownloadCommandUi() = default;

    // The folder picker (modal, folders only, no new-folder button): the chosen folder's
    // path as the file system takes it, or the empty text when the user cancelled.
    virtual std::string pickBaseFolder() = 0;
    // A modal box titled "提示信息" with one OK button and no icon; the text is UTF-8.
    virtual void showNotice(std::string_view text) = 0;
    // The same box with the buttons Yes and No; true for Yes.
    virtual bool askYesNo(std::string_view text) = 0;
    // The application's error box; the text is UTF-8.
    virtual void showError(std::string_view text) = 0;
    virtual void setProgressMaximum(int maximum) = 0;
    virtual void setProgressPosition(int position) = 0;
    // A line's transfer started (running) or ended; lineNumber is the line's number as
    // its file is named. Every start is followed by its end before the pass ends.
    virtual void setLineFetching(std::ptrdiff_t lineNumber, bool running) = 0;
    // True while pictures are fetched: the window then offers only the stop and its close.
    virtual void setRunning(bool running) = 0;
    // Shows the folder in the desktop's file browser; says so itself when it cannot.
    virtual void openFolder(const std::string& path) = 0;
};

} // namespace pixtrawl

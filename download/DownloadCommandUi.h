#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace pixtrawl {

// What the download command needs from the window: the folder picker, the message
// boxes, the progress bar and the shell. None of them blocks: the picker, the notice and
// the question return at once and give their answer to a callback, before they return
// (tests, the command line) or later from the event loop (the window's boxes).
class DownloadCommandUi {
public:
    virtual ~DownloadCommandUi() = default;

    // The folder picker (modal, folders only, no new-folder button); answer gets the
    // chosen folder's path as the file system takes it, or the empty text when the user
    // cancelled.
    virtual void pickBaseFolder(std::function<void(std::string folder)> answer) = 0;
    // A modal box titled "提示信息" with one OK button and no icon; the text is UTF-8.
    // closed is called when the user has closed it.
    virtual void showNotice(std::string_view text, std::function<void()> closed) = 0;
    // The same box with the buttons Yes and No; answer gets true for Yes.
    virtual void askYesNo(std::string_view text, std::function<void(bool yes)> answer) = 0;
    // Closes the picker, notice or question still open, if any, without calling its
    // callback: the run was stopped or cancelled meanwhile.
    virtual void closeQuestion() = 0;
    // The application's error box, not waited for; the text is UTF-8.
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

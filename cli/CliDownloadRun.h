#pragma once

#include "download/DownloadCommand.h"
#include "download/DownloadCommandUi.h"

#include <csignal>
#include <iosfwd>
#include <string>

namespace pixtrawl {
class CodePage;
} // namespace pixtrawl

namespace pixtrawl::cli {

// The command's answers without a window: the base folder comes from --to, errors go
// to standard error, the notice is kept for the caller, there is no bar and no shell.
class CliDownloadUi final : public DownloadCommandUi {
public:
    CliDownloadUi(std::string baseFolder, std::ostream& err) : m_baseFolder(std::move(baseFolder)), m_err(err) {}

    void pickBaseFolder(std::function<void(std::string)> answer) override { answer(m_baseFolder); }
    void showNotice(std::string_view text, std::function<void()> closed) override
    {
        m_notice = text;
        closed();
    }
    // Nobody to ask: the failed lines are listed, and a re-run with --folder fetches them.
    void askYesNo(std::string_view text, std::function<void(bool)> answer) override
    {
        m_notice = text;
        answer(false);
    }
    void closeQuestion() override {}
    void showError(std::string_view text) override;
    void setProgressMaximum(int) override {}
    void setProgressPosition(int) override {}
    void setLineFetching(std::ptrdiff_t, bool) override {}
    void setRunning(bool) override {}
    void openFolder(const std::string&) override {}

    const std::string& notice() const { return m_notice; }

private:
    std::string m_baseFolder;
    std::ostream& m_err;
    std::string m_notice;
};

// Stops the command on the signals that end a program (SIGINT, SIGTERM, SIGHUP) while it
// lives, so that the transfer's part file is removed before the program ends by the
// signal as it would have without the handler. A signal ignored from the start (nohup, a
// shell's trap '' HUP) stays ignored.
class SignalStop final {
public:
    explicit SignalStop(DownloadCommand& command);
    ~SignalStop();
    SignalStop(const SignalStop&) = delete;
    SignalStop& operator=(const SignalStop&) = delete;

    // Ends the program by the signal that stopped the run, if one did.
    static void raiseCaught();

private:
    static constexpr int Signals[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction m_old[std::size(Signals)]{};
    bool m_installed[std::size(Signals)]{};
};

// Writes one line per failed file to out: its line number (or its path within the run's
// folder), its address and why.
void WriteFailures(std::ostream& out, const BatchResult& batch, const CodePage& codePage);

// Reports the command's end as pixtrawl-cli does (the failed lines, then the counts and
// the folder, or the notice) and gives the exit status; a run stopped by a signal ends
// the program by that signal.
int ReportDownloadEnd(const DownloadCommandResult& result, const CliDownloadUi& ui, const CodePage& codePage,
                      std::ostream& out);

} // namespace pixtrawl::cli

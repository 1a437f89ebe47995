/*
 * Runs one download command at a time. Each start builds a fresh executor and command, sets the
 * picture choice and the known-picture hook, and hands the command a finish callback. The callback
 * clears the busy flag and keeps the folder when the run completed or was stopped. It reports
 * errors and rereads through signals. stop and cancel reach only a running command.
 */
#include "flows/DownloadController.h"

#include "window/CommandGuard.h"
#include "download/DownloadCommand.h"
#include "download/ThreadedBatchExecutor.h"
#include "extract/LineList.h"

#include <QFile>

#include <stdexcept>

namespace pixtrawl {

DownloadController::DownloadController(DownloadCommandUi& ui, CodePage codePage, QObject* parent)
    : QObject(parent), m_ui(ui), m_codePage(std::move(codePage))
{
}

DownloadController::~DownloadController()
{
    // The worker uses the command: it has to end before the command goes.
    m_executor.reset();
    m_command.reset();
}

void DownloadController::start(const LineList& source, const std::string& dayStamp, PictureChoice choice,
                               std::function<bool(std::ptrdiff_t)> unticked)
{
    // run calls go before it returns, so capturing the arguments by reference is enough.
    run(choice, [&](DownloadCommand& command, DownloadCommand::Finished finished) {
        command.setUnticked(std::move(unticked));
        command.start(source, dayStamp, std::move(finished));
    });
}

void DownloadController::startPackage(std::vector<PackageItem> items, const std::string& dayStamp)
{
    // Package downloads always prefer each picture's original.
    run(PictureChoice::OriginalFirst, [&](DownloadCommand& command, DownloadCommand::Finished finished) {
        command.startPackage(std::move(items), dayStamp, std::move(finished));
    });
}

void DownloadController::startPackageInto(std::vector<PackageItem> items, const std::string& folder)
{
    run(PictureChoice::OriginalFirst, [&](DownloadCommand& command, DownloadCommand::Finished finished) {
        command.startPackageInto(std::move(items), folder, std::move(finished));
    });
}

void DownloadController::run(
    PictureChoice choice, const std::function<void(DownloadCommand& command, DownloadCommand::Finished finished)>& go)
{
    // A second start while busy throws; only finish, or a start that throws, clears the flag.
    if (m_busy)
        throw std::logic_error("A download is already running");
    // The old command goes before the old executor that it uses is replaced on the next line.
    m_command.reset();
    m_executor = std::make_unique<ThreadedBatchExecutor>();
    m_command = std::make_unique<DownloadCommand>(m_ui, *m_executor, m_codePage, m_settings);
    m_command->setPictureChoice(choice);
    m_command->setKnownPictures(m_takeKnown);
    m_busy = true;
    try {
        go(*m_command, [this](DownloadCommandResult result, std::exception_ptr error) {
            // Only a completed or stopped run counts as using its folder; other ends keep the last
            // folder as it was.
            const bool used = result.end == DownloadCommandEnd::Completed || result.end == DownloadCommandEnd::Stopped;
            finish(result.folder, used, error);
            // A reread is asked for only when the run ended without an error.
            if (result.rereadWanted && !error)
                emit rereadWanted(QFile::decodeName(QByteArray::fromStdString(result.folder)));
        });
    } catch (...) {
        // A start that throws frees the controller, so that the next start is not refused.
        m_busy = false;
        throw;
    }
}

void DownloadController::stop()
{
    if (m_busy)
        m_command->requestStop();
}

void DownloadController::cancel()
{
    if (m_busy)
        m_command->requestCancel();
}

void DownloadController::finish(const std::string& folder, bool folderUsed, std::exception_ptr error)
{
    // Cleared before the signals, so their handlers may already start another download.
    m_busy = false;
    if (folderUsed) {
        m_lastFolder = QFile::decodeName(QByteArray::fromStdString(folder));
        emit lastFolderChanged(m_lastFolder);
    }
    if (error)
        emit failed(CommandGuard::messageOf(error));
}

} // namespace pixtrawl

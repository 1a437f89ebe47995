#pragma once

#include "download/DownloadBatch.h"
#include "download/DownloadCommand.h"
#include "download/DownloadSettings.h"
#include "download/ItemPackage.h"
#include "extract/CodePage.h"

#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pixtrawl {

class DownloadCommandUi;
class LineList;
class ThreadedBatchExecutor;

// The window's "下载保存": runs one download at a time on a worker thread while the
// window goes on, takes the user's stop and the window's close, and keeps the folder of
// the last run. The command's boxes, picker and progress go through the given ui, which
// must outlive the controller.
class DownloadController final : public QObject {
    Q_OBJECT
public:
    DownloadController(DownloadCommandUi& ui, CodePage codePage, QObject* parent = nullptr);
    // A run that still fetches is cancelled and waited for: no transfer outlives the window.
    ~DownloadController() override;

    // Starts a download of the list into the day's folder below the folder the user
    // picks, without the unticked lines (none when empty). One run at a time: start
    // while busy is refused.
    void start(const LineList& source, const std::string& dayStamp, PictureChoice choice,
               std::function<bool(std::ptrdiff_t lineNumber)> unticked = {});
    // The same for a whole item: its groups in folders of their own in the day's folder.
    void startPackage(std::vector<PackageItem> items, const std::string& dayStamp);
    // The same into exactly this folder (the one of an earlier run), without the picker.
    void startPackageInto(std::vector<PackageItem> items, const std::string& folder);
    // The user's stop: the run ends and says what it saved.
    void stop();
    // The window closes: the run ends without another word.
    void cancel();
    // From the start to the run's end, its closing boxes included.
    bool busy() const { return m_busy; }

    // The limits of each picture of the next runs.
    void setSettings(const DownloadSettings& settings) { m_settings = settings; }
    // Whether the next runs keep the pictures' formats ("保留原格式").
    void setKeepFormat(bool keep) { m_settings.saving.keepFormat = keep; }
    // Pictures the runs copy instead of fetching (called on the worker thread).
    void setPicturesAtHand(TakeKnownPicture takeKnown) { m_takeKnown = std::move(takeKnown); }
    // The folder that the last run used; empty before the first.
    const QString& lastFolder() const { return m_lastFolder; }

signals:
    void lastFolderChanged(const QString& folder);
    // An error ended the run; the message is for the error box.
    void failed(const QString& message);
    // The run's box asked to read again the items that missed their description, and to
    // save them into this folder.
    void rereadWanted(const QString& folder);

private:
    // Starts a run of a fresh command; go starts the command with its end.
    void run(PictureChoice choice,
             const std::function<void(DownloadCommand& command, DownloadCommand::Finished finished)>& go);
    void finish(const std::string& folder, bool folderUsed, std::exception_ptr error);

    DownloadCommandUi& m_ui;
    CodePage m_codePage;
    DownloadSettings m_settings;
    TakeKnownPicture m_takeKnown;
    // Kept after a run until the next starts: a run ends inside their own calls.
    std::unique_ptr<ThreadedBatchExecutor> m_executor;
    std::unique_ptr<DownloadCommand> m_command;
    bool m_busy = false;
    QString m_lastFolder;
};

} // namespace pixtrawl

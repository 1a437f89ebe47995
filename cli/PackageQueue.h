#pragma once

#include "CliDownloadRun.h"

#include "capture/CaptureSettings.h"
#include "capture/ItemPageRead.h"
#include "download/InlineBatchExecutor.h"
#include "download/ItemQueue.h"
#include "download/ItemQueueRunner.h"

#include <QObject>

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pixtrawl {
class BrowserPane;
class CodePage;
} // namespace pixtrawl

namespace pixtrawl::cli {

// The package command's list from standard input: the addresses queue as in the
// window's 宝贝队列, each item is read and saved in turn into one day folder, one line per
// item goes to out as it ends (its state, address and folder, by tabs), and
// 宝贝清单.csv is written in the day folder.
class PackageQueue final : public QObject {
    Q_OBJECT
public:
    PackageQueue(BrowserPane& pane, CaptureSettings limits, const CodePage& codePage, std::ostream& out,
                 std::ostream& err, QObject* parent = nullptr);
    ~PackageQueue() override;

    // Queues the text's addresses; false when none was queued (said on err). Addresses
    // beyond the queue's limit are refused with a message on err.
    bool add(std::string_view text);
    // Where start saves: below the base folder, or into exactly the folder.
    void setFolders(std::optional<std::string> baseFolder, std::optional<std::string> exactFolder);
    // WebP, AVIF and HEIC saved as they came.
    void setKeepFormat(bool keep);
    // Returns at once.
    void start();

signals:
    // The exit status: 0 when every item came whole.
    void finished(int status);

private:
    void changed(std::size_t index);
    void ended(bool stopped, const std::optional<std::string>& listError);

    std::ostream& m_out;
    std::ostream& m_err;
    ItemQueue m_queue;
    ItemPageRead m_read;
    InlineBatchExecutor m_executor;
    std::vector<bool> m_printed;
    std::optional<std::string> m_baseFolder;
    std::optional<std::string> m_exactFolder;
    std::optional<SignalStop> m_signalStop;
    std::unique_ptr<ItemQueueRunner> m_runner;
};

} // namespace pixtrawl::cli

#pragma once

#include "capture/TextCaptureTarget.h"
#include "capture/CaptureSettings.h"
#include "capture/ItemSession.h"
#include "capture/LoadPace.h"
#include "extract/SavedPage.h"

#include <QObject>
#include <QUrl>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace pixtrawl {
class BrowserPane;
class CodePage;
} // namespace pixtrawl

namespace pixtrawl::cli {

// The commands that open item pages: one item session per address in turn, on one
// pane, from the program's own event loop. What an address gave is the command's to
// take; each address that gave nothing is written to err with why.
class ItemSessionRun : public QObject {
    Q_OBJECT
public:
    ItemSessionRun(BrowserPane& pane, std::vector<QUrl> addresses, CaptureSettings limits, const CodePage& codePage,
                   std::ostream& err, QObject* parent = nullptr);
    ~ItemSessionRun() override;

    // A page saved as a file, and the file's name (for the page that names no address).
    struct SavedFile {
        std::string path;
        SavedPage page;
    };
    // Items read from saved pages before the addresses are opened; set before start.
    void setSavedFiles(std::vector<SavedFile> files) { m_savedFiles = std::move(files); }

    // Starts with the first address and returns at once.
    void start();

signals:
    // Every address has had its turn; false when one of them gave nothing.
    void finished(bool allGave);

protected:
    // Takes what the address gave once its session has ended: why it gave nothing,
    // or nothing when it gave what the command wants.
    virtual std::optional<std::string> take(const std::string& address, const ItemSession& session,
                                            ItemSession::Outcome outcome, const QString& failure) = 0;
    // Why a session that ended so gave nothing.
    static std::string WhyNothing(ItemSession::Outcome outcome, const QString& failure);
    // Writes a line about the address to err.
    void tell(const std::string& address, const std::string& text);
    const CodePage& codePage() const { return m_codePage; }

private:
    void runNext();
    void sessionEnded(ItemSession::Outcome outcome, const QString& failure);
    // The address (or saved file) whose turn it is.
    std::string currentAddress() const;

    BrowserPane& m_pane;
    const std::vector<QUrl> m_addresses;
    const CaptureSettings m_limits;
    const CodePage& m_codePage;
    std::ostream& m_err;
    std::size_t m_next = 0;
    bool m_allGave = true;
    TextCaptureTarget m_target;
    std::unique_ptr<ItemSession> m_session;
    std::vector<SavedFile> m_savedFiles;
    LoadPace m_pace;
};

} // namespace pixtrawl::cli

#pragma once

#include "CliCaptureTarget.h"

#include "capture/CaptureSettings.h"
#include "capture/ItemPageCapture.h"
#include "capture/LoadPace.h"
#include "download/ItemPackage.h"
#include "extract/SavedPage.h"

#include <QObject>
#include <QUrl>

#include <memory>
#include <ostream>
#include <vector>

namespace pixtrawl {
class BrowserPane;
class CodePage;
class ItemReading;
} // namespace pixtrawl

namespace pixtrawl::cli {

// The package command's reading: opens each address in turn on one pane, as the
// item-page mode does, and reads the whole item from it. Addresses that gave no item
// are written to err with why.
class PackageRun final : public QObject {
    Q_OBJECT
public:
    PackageRun(BrowserPane& pane, std::vector<QUrl> addresses, CaptureSettings limits, const CodePage& codePage,
               std::ostream& err, QObject* parent = nullptr);
    ~PackageRun() override;

    // A page saved as a file, and the file's name (for the page that names no address).
    struct SavedFile {
        std::string path;
        SavedPage page;
    };
    // Items read from saved pages before the addresses are opened; set before start.
    void setSavedFiles(std::vector<SavedFile> files) { m_savedFiles = std::move(files); }

    // Starts with the first address and returns at once.
    void start();
    // The items read, in the order of their addresses.
    std::vector<PackageItem>& items() { return m_items; }

signals:
    // Every address has had its turn; false when one of them gave no item.
    void finished(bool allGaveItem);

private:
    void captureNext();
    void captureEnded(ItemPageCapture::Outcome outcome, const QString& failure);
    void itemRead(const ItemContents& contents, const QString& note);
    void addressDone(const std::string& failure);
    void readSavedFile(const SavedFile& file);
    // The address (or saved file) whose turn it is.
    std::string currentAddress() const;

    BrowserPane& m_pane;
    const std::vector<QUrl> m_addresses;
    const CaptureSettings m_limits;
    const CodePage& m_codePage;
    std::ostream& m_err;
    std::size_t m_next = 0;
    bool m_allGaveItem = true;
    CliCaptureTarget m_target;
    std::unique_ptr<ItemPageCapture> m_capture;
    std::unique_ptr<ItemReading> m_reading;
    std::vector<PackageItem> m_items;
    std::vector<SavedFile> m_savedFiles;
    LoadPace m_pace;
};

// The --list lines of the items: the group, a tab, the address, and for a colour
// picture a tab and the option's name; one line per picture or video.
std::string PackageListLines(const std::vector<PackageItem>& items);

} // namespace pixtrawl::cli

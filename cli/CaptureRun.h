#pragma once

#include "CliCaptureTarget.h"

#include "capture/CaptureSettings.h"
#include "capture/ItemPageCapture.h"
#include "capture/LoadPace.h"

#include <QObject>
#include <QUrl>

#include <memory>
#include <ostream>
#include <vector>

namespace pixtrawl {
class BrowserPane;
class CodePage;
} // namespace pixtrawl

namespace pixtrawl::cli {

// The capture command's run: captures each address in turn on one pane, from the
// program's own event loop, printing each description (or its picture list) to out
// and each address that gave none, with why, to err.
class CaptureRun final : public QObject {
    Q_OBJECT
public:
    struct Options {
        CaptureSettings limits;
        bool list = false;
    };

    CaptureRun(BrowserPane& pane, std::vector<QUrl> addresses, Options options, const CodePage& codePage,
               std::ostream& out, std::ostream& err, QObject* parent = nullptr);
    ~CaptureRun() override;

    // Starts with the first address and returns at once.
    void start();

signals:
    // Every address has had its turn; false when one of them gave no description.
    void finished(bool allGaveDescription);

private:
    void captureNext();
    void captureEnded(ItemPageCapture::Outcome outcome, const QString& failure);
    // Prints the captured description; gives why it gave none, or nothing.
    std::optional<std::string> printCaptured();

    BrowserPane& m_pane;
    const std::vector<QUrl> m_addresses;
    const Options m_options;
    const CodePage& m_codePage;
    std::ostream& m_out;
    std::ostream& m_err;
    std::size_t m_next = 0;
    bool m_allGaveDescription = true;
    CliCaptureTarget m_target;
    std::unique_ptr<ItemPageCapture> m_capture;
    LoadPace m_pace;
};

} // namespace pixtrawl::cli

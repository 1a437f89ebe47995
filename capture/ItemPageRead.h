#pragma once

#include "CaptureSettings.h"
#include "TextCaptureTarget.h"
#include "extract/ItemPageReader.h"

#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pixtrawl {

class BrowserPane;
class CodePage;
class ItemSession;

// One whole item from its page, for a queue: the item session of the address on the
// pane, as the item-page mode has it. Ends once, with done, unless dropped first.
class ItemPageRead final : public QObject {
public:
    // The item, or why none came (contents empty); note says what could not be read.
    using Done = std::function<void(std::optional<ItemContents> contents, std::string failure, std::string note)>;

    ItemPageRead(BrowserPane& pane, const CodePage& codePage, CaptureSettings limits, QObject* parent = nullptr);
    ~ItemPageRead() override;

    // Returns at once; reading() once the page is there and is being read.
    void start(const QUrl& address, std::function<void()> reading, Done done);
    // The same for an address as the user wrote it (UTF-8), read as the address box
    // reads it; one that is no web page's fails.
    void start(const std::string& address, std::function<void()> reading, Done done);
    // Ends the read without calling done; the page's load stops.
    void drop();

private:
    void sessionEnded(int outcome, const QString& failure);
    void end(std::optional<ItemContents> contents, std::string failure, std::string note = {});

    BrowserPane& m_pane;
    const CodePage& m_codePage;
    const CaptureSettings m_limits;
    TextCaptureTarget m_target;
    std::function<void()> m_reading;
    Done m_done;
    std::unique_ptr<ItemSession> m_session;
};

} // namespace pixtrawl

#pragma once

#include "CaptureSettings.h"
#include "TextCaptureTarget.h"
#include "extract/ItemPageReader.h"
#include "extract/PageWall.h"

#include <QDeadlineTimer>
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
class WallWait;

// One whole item from its page, for a queue: the item session of the address on the
// pane, as the item-page mode has it. Ends once, with done, unless dropped first. A
// login or slider page in the item page's place fails the read with what the user does
// about it, unless the read waits at walls: then the page stays in the pane while the
// person deals with it (within the settings' wall limit) and the item is opened again
// once it has gone.
class ItemPageRead final : public QObject {
public:
    // The item, or why none came (contents empty); note says what could not be read.
    using Done = std::function<void(std::optional<ItemContents> contents, std::string failure, std::string note)>;

    // The wall the read waits at, as the wait begins, and PageWall::None as it ends.
    using Walled = std::function<void(PageWall wall)>;

    ItemPageRead(BrowserPane& pane, const CodePage& codePage, CaptureSettings limits, QObject* parent = nullptr);
    ~ItemPageRead() override;

    // From now on the reads wait at walls, telling walled.
    void waitAtWalls(Walled walled) { m_walled = std::move(walled); }

    // Returns at once; reading() once the page is there and is being read. Every
    // itemsPerPage items the pane gets a fresh page first.
    void start(const QUrl& address, std::function<void()> reading, Done done);
    // The same for an address as the user wrote it (UTF-8), read as the address box
    // reads it; one that is no web page's fails.
    void start(const std::string& address, std::function<void()> reading, Done done);
    // Ends the read without calling done; the page's load stops.
    void drop();

private:
    void openSession();
    void sessionEnded(int outcome, const QString& failure);
    void waitAtWall(PageWall wall);
    void endWallWait();
    void end(std::optional<ItemContents> contents, std::string failure, std::string note = {});

    BrowserPane& m_pane;
    const CodePage& m_codePage;
    const CaptureSettings m_limits;
    TextCaptureTarget m_target;
    Walled m_walled;
    QUrl m_address;
    std::function<void()> m_reading;
    Done m_done;
    std::unique_ptr<ItemSession> m_session;
    WallWait* m_wallWait = nullptr;
    // The waits at walls of one read share one limit.
    QDeadlineTimer m_wallDeadline{QDeadlineTimer::Forever};
    // The items the pane's page has read since it was renewed.
    int m_itemsOnPage = 0;
};

} // namespace pixtrawl

#pragma once

#include "capture/BrowserPane.h"

#include <QString>

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pixtrawl::test {

// A browser pane that records what the window asks of it. Its document is scripted:
// the root element's markup, which may change to a later markup after a number of
// reads; Busy stays true for a set number of questions after each Navigate, and each
// of these answers moves the load on by one round of the window's events. A read of
// the markup answers one round later, or, while reads are held, not at all.
class RecordingPane final : public BrowserPane {
public:
    struct Call {
        enum class Kind { Navigate, Refresh, Stop, Reveal, Renew };
        Kind kind;
        QString address; // for Navigate; the element's id for Reveal
        bool operator==(const Call&) const = default;
    };

    static Call navigateTo(const QString& address) { return {Call::Kind::Navigate, address}; }
    static Call reload() { return {Call::Kind::Refresh, {}}; }
    static Call halt() { return {Call::Kind::Stop, {}}; }
    static Call reveal(const QString& id) { return {Call::Kind::Reveal, id}; }
    static Call renew() { return {Call::Kind::Renew, {}}; }

    void navigate(const QString& address) override;
    void refresh() override;
    void stop() override;
    bool busy() const override;
    QString loadFailure() const override { return m_loadFailure; }
    void readRootMarkup(std::chrono::milliseconds limit, QObject* receiver, ReadingAnswer answer) override;
    void readWallSigns(std::chrono::milliseconds limit, QObject* receiver, WallAnswer answer) override;
    void readLiveObjects(std::chrono::milliseconds limit, QObject* receiver, ReadingAnswer answer) override;
    void revealElement(const QString& id) override;
    void renewPage() override;

    const std::vector<Call>& calls() const { return m_calls; }
    void forgetCalls() { m_calls.clear(); }
    int refreshCount() const;

    // The next Navigate or Refresh throws BrowserError with this message.
    void failNextCall(std::string message) { m_failure = std::move(message); }
    // The page's markup; none: the pane has no document.
    void setPage(std::optional<QString> markup) { m_page = std::move(markup); }
    // After this many more reads of the markup, the page holds the later markup (none:
    // no document); a later page set after another follows that one.
    void setLaterPage(std::optional<QString> markup, int afterReads)
    {
        m_laterPages.push_back({std::move(markup), afterReads});
    }
    // What the page shows of a login or slider page from now on; held reads do not
    // hold these.
    void setWallSigns(PageWallSigns signs) { m_wallSigns = std::move(signs); }
    int wallReads() const { return m_wallReads; }
    // The data objects the running page holds.
    void setLiveObjects(std::vector<LiveDataObject> objects) { m_liveObjects = std::move(objects); }
    void setBusyQuestions(int questions) { m_busyQuestions = questions; }
    // Every load from now on fails for this reason (empty: loads succeed).
    void setLoadFailure(const QString& reason) { m_loadFailure = reason; }
    // A document without a body: reads of the markup fail.
    void setBodyMissing(bool missing) { m_bodyMissing = missing; }
    // Reads from now on get no answer, as from a page whose script hangs.
    void holdReads(bool held = true) { m_readsHeld = held; }
    // A Navigate to this address shows this page (none: no document), or fails its load
    // for the reason when one is given.
    void setPageAt(const QString& address, std::optional<QString> markup, const QString& loadFailure = {})
    {
        m_pagesAt[address] = {std::move(markup), loadFailure};
    }
    int busyQuestions() const { return m_busyAsked; }
    int markupReads() const { return m_markupReads; }

private:
    void failIfAsked();
    DocumentReading reading();

    std::vector<Call> m_calls;
    std::optional<std::string> m_failure;
    std::optional<QString> m_page;
    struct LaterPage {
        std::optional<QString> markup;
        int readsBefore;
    };
    std::deque<LaterPage> m_laterPages;
    int m_markupReads = 0;
    std::vector<LiveDataObject> m_liveObjects;
    QString m_loadFailure;
    int m_busyQuestions = 0;
    mutable int m_busyLeft = 0;
    mutable int m_busyAsked = 0;
    bool m_bodyMissing = false;
    bool m_readsHeld = false;
    struct PageAt {
        std::optional<QString> markup;
        QString loadFailure;
    };
    std::map<QString, PageAt> m_pagesAt;
    PageWallSigns m_wallSigns;
    int m_wallReads = 0;
};

} // namespace pixtrawl::test

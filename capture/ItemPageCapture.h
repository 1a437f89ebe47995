#pragma once

#include "BrowserPane.h"
#include "CaptureSettings.h"

#include <QPointer>
#include <QUrl>

#include <chrono>
#include <string>

class QEventLoop;

namespace pixtrawl {

class CaptureTarget;
class CodePage;

// The item-page capture of the parse command: opens the item address in the pane,
// waits for the page while the window goes on handling its events, waits on for a
// description that the page fills in late, and puts the item description cut out of
// the live page markup into the code area. Every wait has its limit, and a command
// given during a wait can stop it or make its result unwanted.
class ItemPageCapture final {
public:
    enum class Outcome {
        Captured,   // the code area holds the cut, maybe empty
        NoDocument, // the pane had no document; nothing was changed
        Abandoned,  // the application began to quit, or the pane went, during a wait
        Stopped,    // the user stopped the wait; nothing was changed
        Dropped,    // the user moved on from this parse during a wait; nothing was changed
    };

    ItemPageCapture(BrowserPane& pane, CaptureTarget& target, const CodePage& codePage, CaptureSettings settings = {});

    // The address must be a web page's. Throws BrowserError when the page cannot be
    // loaded, when it did not load in time and holds no description then, and when
    // the pane reports a failure (a document without a body among them); throws what
    // the target throws.
    Outcome Run(const QUrl& address);

    // For a command given during a wait: the user gives up the wait.
    void Stop();
    // For a command given during a wait: the user moved on, the result is unwanted.
    void Drop();

    // Whether the markup holds the description area and the description holds a
    // picture address yet.
    static bool HoldsDescriptionArea(std::string_view markup);
    static bool DescriptionHasAddresses(std::string_view description);

private:
    enum class WaitEnd { Woken, TimedOut, Stopped, Dropped, Abandoned };

    // Waits until the pane is no longer busy or the limit has passed.
    WaitEnd WaitForPage(std::chrono::milliseconds limit);
    // Waits once for the pane's load to move on, the timeout, or a command's word.
    WaitEnd WaitOnce(std::chrono::milliseconds timeout, bool wakeOnLoad);
    // The page's markup in the code page; none without a document.
    std::optional<std::string> Markup();

    QPointer<BrowserPane> m_pane;
    CaptureTarget& m_target;
    const CodePage& m_codePage;
    const CaptureSettings m_settings;
    QPointer<QEventLoop> m_loop;
    bool m_stopped = false;
    bool m_dropped = false;
};

} // namespace pixtrawl

#pragma once

#include "BrowserPane.h"

#include <QPointer>

namespace pixtrawl {

class CaptureTarget;
class CodePage;

// The item-page capture of the parse command: opens the item address in the pane,
// waits for the page while the window goes on handling its events, and puts the
// item description cut out of the live page markup into the code area.
class ItemPageCapture final {
public:
    enum class Outcome {
        Captured,   // the code area holds the cut, maybe empty
        NoDocument, // the pane had no document; nothing was changed
        Abandoned,  // the application began to quit, or the pane went, during the wait
    };

    ItemPageCapture(BrowserPane& pane, CaptureTarget& target, const CodePage& codePage);

    // Throws BrowserError when the pane reports a failure (a document without a body
    // among them), and what the target throws.
    Outcome Run();

private:
    // False when the wait was given up: the application is quitting or the pane is gone.
    bool WaitWhileBusy();

    QPointer<BrowserPane> m_pane;
    CaptureTarget& m_target;
    const CodePage& m_codePage;
};

} // namespace pixtrawl

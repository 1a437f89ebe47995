#pragma once

#include <QWebEnginePage>

namespace pixtrawl {

// A web page that cannot hold or turn the program: its alert, confirm and prompt
// boxes and its leave-page question show nothing (confirm answers no, prompt gives
// nothing, the page may always be left), it navigates itself only to web pages, it
// opens no windows, and its console messages go nowhere.
// The program's own built-in pages link to each other.
class GuardedWebPage final : public QWebEnginePage {
public:
    GuardedWebPage(QWebEngineProfile* profile, QObject* parent);

protected:
    void javaScriptAlert(const QUrl& securityOrigin, const QString& message) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& message) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& message, const QString& defaultValue,
                          QString* result) override;
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    // A page that opens windows without end would fill the memory with pages.
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
    // What a page logs is its own business, not the program's output.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}
};

} // namespace pixtrawl

#include "GuardedWebPage.h"

#include "PageAddress.h"

#include <QCoreApplication>
#include <QWebEngineSettings>

namespace pixtrawl {

namespace {

bool IsBuiltInPage(const QUrl& address) { return address.scheme() == QLatin1String("qrc"); }

// What a frame inside a web page may show besides web pages: blank and generated frames.
bool IsFrameContent(const QUrl& address)
{
    const QString scheme = address.scheme();
    return scheme == QLatin1String("about") || scheme == QLatin1String("data") || scheme == QLatin1String("blob");
}

} // namespace

GuardedWebPage::GuardedWebPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent)
{
    // window.open gives null at once, so no page is made for the engine to throw away.
    settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
}

void GuardedWebPage::javaScriptAlert(const QUrl&, const QString&) {}

bool GuardedWebPage::javaScriptConfirm(const QUrl&, const QString& message)
{
    // The engine asks its leave-page question through confirm, in these words.
    static const QString leavePage = QCoreApplication::translate(
        "QWebEnginePage", "Are you sure you want to leave this page? Changes that you made may not be saved.");
    return message == leavePage;
}

bool GuardedWebPage::javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) { return false; }

bool GuardedWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    // The program's own loads have had their addresses checked before.
    if (type == NavigationTypeTyped || type == NavigationTypeReload || type == NavigationTypeBackForward)
        return true;
    if (IsWebAddress(url))
        return true;
    if (!isMainFrame)
        return IsFrameContent(url);
    return IsBuiltInPage(url) && IsBuiltInPage(this->url());
}

} // namespace pixtrawl

#include "WebEnginePane.h"

#include "BrowserError.h"
#include "CaptureTexts.h"
#include "GuardedWebPage.h"
#include "PageAddress.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <memory>

namespace pixtrawl {

namespace {

// A script that never answers (a hung renderer) must not hold the command forever.
constexpr int ScriptTimeoutMs = 30000;

QString Wrapped(const QString& body)
{
    return QStringLiteral("(function(){try{%1}catch(e){return {error: String(e)};}})()").arg(body);
}

QString Utf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QString FailureOf(const QWebEngineLoadingInfo& info)
{
    if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain)
        return QStringLiteral("HTTP %1").arg(info.errorCode());
    const QString reason = info.errorString();
    return reason.isEmpty() ? QStringLiteral("error %1").arg(info.errorCode()) : reason;
}

} // namespace

WebEnginePane::WebEnginePane(QWidget* parent) : BrowserPane(parent), m_view(new QWebEngineView(this))
{
    auto* page = new GuardedWebPage(m_view);
    m_view->setPage(page);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    connect(page, &QWebEnginePage::loadingChanged, this, &WebEnginePane::LoadingChanged);
    connect(page, &QWebEnginePage::urlChanged, this, &WebEnginePane::UrlChanged);
    connect(page, &QWebEnginePage::renderProcessTerminated, this, &WebEnginePane::RendererEnded);
}

void WebEnginePane::Navigate(const QString& address)
{
    const QUrl url(address, QUrl::TolerantMode);
    m_failure.clear();
    // Neither a script address nor a local or internal page is ever opened: only web
    // pages and the program's own.
    if (!IsWebAddress(url) && url.scheme() != QLatin1String("qrc")) {
        // A caller still waiting for an earlier load asks again and finds the pane idle.
        m_busy = false;
        m_failure = Utf8(RefusedAddressUtf8);
        emit LoadStateChanged();
        return;
    }
    m_target = url;
    m_busy = true;
    // An idle pane reports a start for this load, and a load that ended just before
    // (a Refresh, say) may still report its end: only an end after that start counts.
    // A pane that is loading reports no new start; its next end is this load's.
    m_awaitingStart = !m_loading;
    m_view->load(url);
}

void WebEnginePane::Refresh() { m_view->reload(); }

void WebEnginePane::Stop()
{
    m_view->stop();
    if (m_busy)
        EndLoad();
}

void WebEnginePane::LoadingChanged(const QWebEngineLoadingInfo& info)
{
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        m_loading = true;
        m_awaitingStart = false;
        m_rendererGone = false;
        return;
    }
    m_loading = false;
    if (m_awaitingStart || !m_busy)
        return;
    EndLoad(info.status() == QWebEngineLoadingInfo::LoadFailedStatus ? FailureOf(info) : QString());
}

void WebEnginePane::UrlChanged(const QUrl& url)
{
    // A jump inside the page shown starts and ends no load: the address changes, and
    // that is all.
    if (m_busy && m_awaitingStart && !m_loading && url == m_target)
        EndLoad();
}

void WebEnginePane::RendererEnded()
{
    m_rendererGone = true;
    m_loading = false;
    if (m_busy)
        EndLoad(Utf8(RendererEndedUtf8));
}

void WebEnginePane::EndLoad(const QString& failure)
{
    m_busy = false;
    m_awaitingStart = false;
    m_failure = failure;
    emit LoadStateChanged();
}

std::optional<QString> WebEnginePane::RootMarkup()
{
    const QVariant markup =
        Evaluate(Wrapped(QStringLiteral("var root = document.documentElement;"
                                        "if (!root) return {ok: null};"
                                        "if (!document.body) return {error: 'The document has no body'};"
                                        "return {ok: root.outerHTML};")));
    if (!markup.isValid() || markup.isNull())
        return std::nullopt;
    return markup.toString();
}

void WebEnginePane::RevealElement(const QString& id)
{
    Evaluate(Wrapped(QStringLiteral("var area = document.getElementById('%1');"
                                    "if (area) area.scrollIntoView();"
                                    "return {ok: !!area};")
                         .arg(id)));
}

QVariant WebEnginePane::Evaluate(const QString& script)
{
    if (m_rendererGone)
        throw BrowserError(RendererEndedUtf8.data());
    struct Answer {
        std::optional<QVariant> value;
        QPointer<QEventLoop> loop;
    };
    // The answer may come after this call has given up; it then lands in the shared
    // state and nowhere else.
    auto answer = std::make_shared<Answer>();
    QEventLoop loop;
    answer->loop = &loop;
    QWebEnginePage* page = m_view->page();
    page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [answer](const QVariant& value) {
        answer->value = value;
        if (answer->loop)
            answer->loop->quit();
    });
    if (!answer->value) {
        QTimer timeout;
        timeout.setSingleShot(true);
        connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
        connect(page, &QWebEnginePage::renderProcessTerminated, &loop, &QEventLoop::quit);
        timeout.start(ScriptTimeoutMs);
        // The user's input waits until the answer is in, so no command of theirs runs
        // between the reads of one capture; the window still repaints.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    answer->loop = nullptr;
    if (m_rendererGone)
        throw BrowserError(RendererEndedUtf8.data());
    if (!answer->value)
        throw BrowserError("The browser pane did not answer");
    const QVariantMap reply = answer->value->toMap();
    if (reply.contains(QStringLiteral("error")))
        throw BrowserError(reply.value(QStringLiteral("error")).toString().toStdString());
    if (!reply.contains(QStringLiteral("ok")))
        throw BrowserError("The browser pane gave no answer");
    return reply.value(QStringLiteral("ok"));
}

} // namespace pixtrawl

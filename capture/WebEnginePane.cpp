#include "WebEnginePane.h"

#include "BrowserError.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <memory>

namespace pixtrawl {

namespace {

// A script that never answers (a hung renderer) must not hold the command forever.
constexpr int ScriptTimeoutMs = 30000;

// The helpers every document script starts with. The table of handed-out elements
// and the page number live in the isolated world of the current document, so a new
// document starts with neither.
constexpr const char* Prelude = R"(
function pxNode(page, index) {
    if (window.__pixtrawlPage !== page) throw 'The page has changed since its document was taken';
    var node = window.__pixtrawlNodes[index];
    if (!node) throw 'The browser pane has no such element';
    return node;
}
function pxKeep(node) {
    window.__pixtrawlNodes.push(node);
    return window.__pixtrawlNodes.length - 1;
}
)";

QString Wrapped(const QString& body)
{
    return QStringLiteral("(function(){%1try{%2}catch(e){return {error: String(e)};}})()")
        .arg(QString::fromLatin1(Prelude), body);
}

bool IsNone(const QVariant& value) { return !value.isValid() || value.isNull(); }

} // namespace

WebEnginePane::WebEnginePane(QWidget* parent) : BrowserPane(parent), m_view(new QWebEngineView(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    connect(m_view, &QWebEngineView::loadStarted, this, &WebEnginePane::LoadStarted);
    connect(m_view, &QWebEngineView::loadFinished, this, &WebEnginePane::LoadFinished);
}

void WebEnginePane::Navigate(const QString& address)
{
    const QUrl url(address, QUrl::TolerantMode);
    // A script address runs in the page shown and starts no load that could end.
    const bool script = url.scheme().compare(QStringLiteral("javascript"), Qt::CaseInsensitive) == 0;
    m_busy = !script;
    // An idle pane reports a start for this load, and a load that ended just before
    // (a Refresh, say) may still report its end: only an end after that start counts.
    // A pane that is loading reports no new start; its next end is this load's.
    m_awaitingStart = !m_loading;
    m_view->load(url);
    // A caller still waiting for an earlier load asks again and finds the pane idle.
    if (script)
        emit LoadStateChanged();
}

void WebEnginePane::LoadStarted()
{
    m_loading = true;
    m_awaitingStart = false;
}

void WebEnginePane::LoadFinished()
{
    m_loading = false;
    if (!m_awaitingStart)
        m_busy = false;
    emit LoadStateChanged();
}

void WebEnginePane::Refresh() { m_view->reload(); }

std::optional<DocumentHandle> WebEnginePane::Document()
{
    const std::uint64_t fresh = ++m_nextPage;
    const QVariant page = Evaluate(Wrapped(QStringLiteral(
        "if (!document.documentElement) return {ok: null};"
        "if (window.__pixtrawlPage === undefined) { window.__pixtrawlPage = %1; window.__pixtrawlNodes = []; }"
        "return {ok: window.__pixtrawlPage};").arg(fresh)));
    if (IsNone(page))
        return std::nullopt;
    return DocumentHandle(page.toULongLong());
}

ElementHandle WebEnginePane::Body(const DocumentHandle& document)
{
    const QVariant node = Evaluate(Wrapped(QStringLiteral(
        "if (window.__pixtrawlPage !== %1) throw 'The page has changed since its document was taken';"
        "if (!document.body) throw 'The document has no body';"
        "return {ok: pxKeep(document.body)};").arg(document.Page())));
    if (auto body = ElementFrom(document.Page(), node))
        return *body;
    throw BrowserError("The document has no body");
}

std::optional<ElementHandle> WebEnginePane::ParentElement(const ElementHandle& element)
{
    const QVariant node = Evaluate(Wrapped(QStringLiteral(
        "var parent = pxNode(%1, %2).parentElement;"
        "return {ok: parent ? pxKeep(parent) : null};").arg(element.Page()).arg(element.Node())));
    return ElementFrom(element.Page(), node);
}

QString WebEnginePane::OuterHtml(const ElementHandle& element)
{
    return Evaluate(Wrapped(QStringLiteral("return {ok: pxNode(%1, %2).outerHTML};")
                                .arg(element.Page())
                                .arg(element.Node())))
        .toString();
}

std::optional<ElementHandle> WebEnginePane::ElementFrom(std::uint64_t page, const QVariant& node) const
{
    if (IsNone(node))
        return std::nullopt;
    return ElementHandle(page, node.toLongLong());
}

QVariant WebEnginePane::Evaluate(const QString& script)
{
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

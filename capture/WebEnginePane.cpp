#include "WebEnginePane.h"

#include "CaptureTexts.h"
#include "GuardedWebPage.h"
#include "LoadFailureText.h"
#include "PageAddress.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <vector>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

namespace pixtrawl {

namespace {

QString Wrapped(const QString& body)
{
    return QStringLiteral("(function(){try{%1}catch(e){return {error: String(e)};}})()").arg(body);
}

QString Utf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QString FailureOf(const QWebEngineLoadingInfo& info)
{
    if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain)
        return HttpFailureText(info.errorCode());
    const QString name = info.errorString();
    return NetworkFailureText(name.isEmpty() ? QString::number(info.errorCode()) : name);
}

// The reading of the markup script's answer: {ok: markup or null}, {noBody: true} or
// {error: text}; nothing when its document went while it ran.
DocumentReading ReadingOf(const QVariant& value)
{
    if (!value.isValid())
        return {};
    const QVariantMap reply = value.toMap();
    if (reply.contains(QStringLiteral("error")))
        return {std::nullopt,
                Utf8(ScriptFailedUtf8) + QStringLiteral("（%1）").arg(reply.value(QStringLiteral("error")).toString())};
    if (reply.contains(QStringLiteral("noBody")))
        return {std::nullopt, Utf8(NoBodyUtf8)};
    if (!reply.contains(QStringLiteral("ok")))
        return {std::nullopt, Utf8(NoAnswerUtf8)};
    const QVariant markup = reply.value(QStringLiteral("ok"));
    if (!markup.isValid() || markup.isNull())
        return {};
    return {markup.toString(), {}};
}

// The reading of the data objects' script answer: {ok: {name: json}}, in the order of
// LiveDataObjectNames.
DocumentReading LiveObjectsOf(const QVariant& value)
{
    DocumentReading reading = ReadingOf(value);
    if (!reading.failure.isEmpty())
        return reading;
    const QVariantMap objects = value.toMap().value(QStringLiteral("ok")).toMap();
    reading.markup = QString();
    for (const std::string_view name : LiveDataObjectNames()) {
        const QVariant json = objects.value(QString::fromLatin1(name.data(), std::ssize(name)));
        if (json.typeId() != QMetaType::QString)
            continue;
        const QByteArray text = json.toString().toUtf8();
        if (text.size() <= BrowserPane::MaxLiveObjectBytes)
            reading.liveObjects.push_back({std::string(name), text.toStdString()});
    }
    return reading;
}

// The names the data objects' script asks for, as a script's array.
QString LiveObjectNamesArray()
{
    QStringList names;
    for (const std::string_view name : LiveDataObjectNames())
        names << QStringLiteral("'%1'").arg(QString::fromLatin1(name.data(), std::ssize(name)));
    return QStringLiteral("[%1]").arg(names.join(QLatin1Char(',')));
}

} // namespace

WebEnginePane::WebEnginePane(QWidget* parent, QWebEngineProfile* profile)
    : BrowserPane(parent),
      m_profile(profile ? profile : QWebEngineProfile::defaultProfile()),
      m_view(new QWebEngineView(this))
{
    // Only a click puts the focus into the page, and Tab takes it out again: the page's
    // own links and fields would hold Tab for themselves otherwise.
    setFocusPolicy(Qt::ClickFocus);
    keepTabOut(m_view);
    installPage();
    // A file dropped on the pane is the window's to open (a saved page), never a page
    // the pane would load from the disk.
    m_view->setAcceptDrops(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

void WebEnginePane::keepTabOut(QWidget* widget)
{
    widget->setFocusPolicy(Qt::ClickFocus);
    widget->installEventFilter(this);
    for (QWidget* child : widget->findChildren<QWidget*>())
        keepTabOut(child);
}

bool WebEnginePane::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
    case QEvent::ChildPolished:
        // The engine makes the widget that draws the page when it needs it, and that
        // widget sets its own policy as it is made.
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            keepTabOut(child);
        break;
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            focusNextPrevChild(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
        break;
    }
    default: break;
    }
    return BrowserPane::eventFilter(watched, event);
}

WebEnginePane::~WebEnginePane()
{
    // The page answers what it still owes as it goes; no read is pending by then.
    m_pendingReads.clear();
    delete m_view;
}

void WebEnginePane::installPage()
{
    auto* page = new GuardedWebPage(m_profile, m_view);
    m_view->setPage(page);
    // The view deletes only the pages it made itself: the one before is deleted here,
    // and its renderer's process ends once no page uses it.
    if (m_page)
        m_page->deleteLater();
    m_page = page;
    connect(page, &QWebEnginePage::loadingChanged, this, &WebEnginePane::loadingChanged);
    connect(page, &QWebEnginePage::urlChanged, this, &WebEnginePane::urlChanged);
    connect(page, &QWebEnginePage::renderProcessTerminated, this, &WebEnginePane::rendererEnded);
}

void WebEnginePane::navigate(const QString& address)
{
    const QUrl url(address, QUrl::TolerantMode);
    m_failure.clear();
    // Neither a script address nor a local or internal page is ever opened: only web
    // pages and the program's own.
    if (!IsWebAddress(url) && url.scheme() != QLatin1String("qrc")) {
        // A caller still waiting for an earlier load asks again and finds the pane idle.
        m_busy = false;
        m_failure = Utf8(RefusedAddressUtf8);
        emit loadStateChanged();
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

void WebEnginePane::refresh() { m_view->reload(); }

void WebEnginePane::stop()
{
    m_view->stop();
    if (m_busy)
        endLoad();
}

void WebEnginePane::loadingChanged(const QWebEngineLoadingInfo& info)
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
    endLoad(info.status() == QWebEngineLoadingInfo::LoadFailedStatus ? FailureOf(info) : QString());
}

void WebEnginePane::urlChanged(const QUrl& url)
{
    // A jump inside the page shown starts and ends no load: the address changes, and
    // that is all.
    if (m_busy && m_awaitingStart && !m_loading && url == m_target)
        endLoad();
}

void WebEnginePane::rendererEnded()
{
    m_rendererGone = true;
    m_loading = false;
    failPendingReads(Utf8(RendererEndedUtf8));
    if (m_busy)
        endLoad(Utf8(RendererEndedUtf8));
}

void WebEnginePane::endLoad(const QString& failure)
{
    m_busy = false;
    m_awaitingStart = false;
    m_failure = failure;
    emit loadStateChanged();
}

void WebEnginePane::readRootMarkup(std::chrono::milliseconds limit, QObject* receiver, ReadingAnswer answer)
{
    readDocument(QStringLiteral("var root = document.documentElement;"
                                "if (!root) return {ok: null};"
                                "if (!document.body) return {noBody: true};"
                                "return {ok: root.outerHTML};"),
                 Answer::Markup, limit, receiver, std::move(answer));
}

void WebEnginePane::readMarkupWithShadowRoots(std::chrono::milliseconds limit, QObject* receiver, ReadingAnswer answer)
{
    // outerHTML leaves shadow roots out: a document that has one is written out node by
    // node, text escaped as a browser does (script and style text as it is).
    readDocument(
        QStringLiteral("var root = document.documentElement;"
                       "if (!root) return {ok: null};"
                       "if (!document.body) return {noBody: true};"
                       "var hosts = Array.prototype.some.call(document.querySelectorAll('*'),"
                       "  function (e) { return !!e.shadowRoot; });"
                       "if (!hosts) return {ok: root.outerHTML};"
                       "var out = [];"
                       "function esc(t, attr) { t = t.replace(/&/g, '&amp;');"
                       "  return attr ? t.replace(/\"/g, '&quot;') : t.replace(/</g, '&lt;').replace(/>/g, '&gt;'); }"
                       "function walk(n) {"
                       "  if (n.nodeType === 3) {"
                       "    var p = n.parentNode ? n.parentNode.nodeName : '';"
                       "    out.push(p === 'SCRIPT' || p === 'STYLE' ? n.data : esc(n.data, false)); return; }"
                       "  if (n.nodeType === 8) { out.push('<!--' + n.data + '-->'); return; }"
                       "  if (n.nodeType === 11) { n.childNodes.forEach(walk); return; }"
                       "  if (n.nodeType !== 1) return;"
                       "  var tag = n.localName; out.push('<' + tag);"
                       "  for (var i = 0; i < n.attributes.length; ++i)"
                       "    out.push(' ' + n.attributes[i].name + '=\"' + esc(n.attributes[i].value, true) + '\"');"
                       "  out.push('>');"
                       "  if (n.shadowRoot) { out.push('<template shadowrootmode=\"open\">');"
                       "    n.shadowRoot.childNodes.forEach(walk); out.push('</template>'); }"
                       "  (tag === 'template' ? n.content : n).childNodes.forEach(walk);"
                       "  out.push('</' + tag + '>'); }"
                       "walk(root);"
                       "return {ok: out.join('')};"),
        Answer::Markup, limit, receiver, std::move(answer));
}

void WebEnginePane::readLiveObjects(std::chrono::milliseconds limit, QObject* receiver, ReadingAnswer answer)
{
    // However the page assigned a value, its own world holds it; one that cannot be
    // written (a cycle, a getter that throws) or is too big is left out.
    readDocument(QStringLiteral("var out = {};"
                                "%1.forEach(function (name) { try {"
                                "  var value = window[name.replace(/^window\\./, '')];"
                                "  if (value === undefined || value === null) return;"
                                "  var json = JSON.stringify(value);"
                                "  if (typeof json === 'string' && json.length <= %2) out[name] = json;"
                                "} catch (e) {} });"
                                "return {ok: out};")
                     .arg(LiveObjectNamesArray())
                     .arg(MaxLiveObjectBytes),
                 Answer::LiveObjects, limit, receiver, std::move(answer));
}

std::unique_ptr<BrowserPane> WebEnginePane::makeHiddenPane()
{
    auto pane = std::make_unique<WebEnginePane>();
    // Shown, but nowhere on the screen: its page counts itself as seen and loads what
    // it loads only then.
    pane->setAttribute(Qt::WA_DontShowOnScreen);
    pane->resize(size().isEmpty() ? QSize(1084, 800) : size());
    pane->show();
    return pane;
}

void WebEnginePane::readDocument(const QString& script, Answer kind, std::chrono::milliseconds limit, QObject* receiver,
                                 ReadingAnswer answer)
{
    if (m_rendererGone) {
        answerLater(receiver, std::move(answer), {std::nullopt, Utf8(RendererEndedUtf8)});
        return;
    }
    const quint64 read = ++m_lastRead;
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, read] { replaceHungPage(read); });
    m_pendingReads.emplace(read, PendingRead{receiver, std::move(answer), timer, kind});
    timer->start(limit);
    // The answer may come after the read has given up, or from a page already
    // replaced: it then finds no pending read and goes nowhere.
    QPointer<WebEnginePane> self(this);
    const quint32 world = kind == Answer::Markup ? QWebEngineScript::ApplicationWorld : QWebEngineScript::MainWorld;
    m_page->runJavaScript(Wrapped(script), world, [self, read](const QVariant& value) {
        if (self)
            self->answered(read, value);
    });
}

void WebEnginePane::readWallSigns(std::chrono::milliseconds limit, QObject* receiver, WallAnswer answer)
{
    QStringList selectors;
    for (std::string_view selector : PageWallSelectors())
        selectors << QStringLiteral("'%1'").arg(Utf8(selector));
    // Shown: laid out with a size and not hidden; a script that only names a slider's
    // element is no slider.
    const QString script =
        QStringLiteral("function seen(e) {"
                       "  var box = e.getBoundingClientRect(), look = getComputedStyle(e);"
                       "  return box.width > 0 && box.height > 0 && look.visibility !== 'hidden'"
                       "    && look.display !== 'none' && look.opacity !== '0'; }"
                       "var shown = [];"
                       "[%1].forEach(function (s) {"
                       "  if (Array.prototype.some.call(document.querySelectorAll(s), seen)) shown.push(s);"
                       "});"
                       "var frames = Array.prototype.filter.call(document.querySelectorAll('iframe'), seen)"
                       "  .map(function (f) { return f.src; });"
                       "return {ok: JSON.stringify({address: location.href, title: document.title, shown: shown,"
                       "  frames: frames})};")
            .arg(selectors.join(QLatin1Char(',')));
    readDocument(script, Answer::Markup, limit, receiver, [answer = std::move(answer)](const DocumentReading& reading) {
        PageWallSigns signs;
        if (reading.markup) {
            const QJsonObject reply = QJsonDocument::fromJson(reading.markup->toUtf8()).object();
            signs.address = reply.value(QStringLiteral("address")).toString().toStdString();
            signs.title = reply.value(QStringLiteral("title")).toString().toStdString();
            for (const QJsonValue& selector : reply.value(QStringLiteral("shown")).toArray())
                signs.visibleSelectors.push_back(selector.toString().toStdString());
            for (const QJsonValue& frame : reply.value(QStringLiteral("frames")).toArray())
                signs.visibleFrames.push_back(frame.toString().toStdString());
        }
        answer(signs);
    });
}

void WebEnginePane::revealElement(const QString& id)
{
    m_page->runJavaScript(Wrapped(QStringLiteral("var area = document.getElementById('%1');"
                                                 "if (area) area.scrollIntoView();"
                                                 "return {ok: !!area};")
                                      .arg(id)),
                          QWebEngineScript::ApplicationWorld);
}

void WebEnginePane::answered(quint64 read, const QVariant& value)
{
    const auto pending = m_pendingReads.find(read);
    if (pending != m_pendingReads.end())
        finish(read, pending->second.kind == Answer::Markup ? ReadingOf(value) : LiveObjectsOf(value));
}

void WebEnginePane::answerLater(QObject* receiver, ReadingAnswer answer, DocumentReading reading)
{
    // Always from the event loop: the receiver never gets its answer inside its own
    // call, nor inside the engine's callback.
    QMetaObject::invokeMethod(
        receiver, [answer = std::move(answer), reading = std::move(reading)] { answer(reading); },
        Qt::QueuedConnection);
}

void WebEnginePane::finish(quint64 read, DocumentReading reading)
{
    const auto pending = m_pendingReads.find(read);
    if (pending == m_pendingReads.end())
        return;
    PendingRead done = std::move(pending->second);
    m_pendingReads.erase(pending);
    done.limit->deleteLater();
    if (done.receiver)
        answerLater(done.receiver, std::move(done.answer), std::move(reading));
}

void WebEnginePane::failPendingReads(const QString& failure)
{
    std::vector<quint64> reads;
    for (const auto& [read, pending] : m_pendingReads)
        reads.push_back(read);
    for (const quint64 read : reads)
        finish(read, {std::nullopt, failure});
}

void WebEnginePane::replaceHungPage(quint64 read)
{
    const QString hung = Utf8(PageNotAnsweringUtf8);
    finish(read, {std::nullopt, hung});
    replacePage(true, hung);
}

void WebEnginePane::renewPage() { replacePage(false, Utf8(RendererEndedUtf8)); }

void WebEnginePane::replacePage(bool killRenderer, const QString& failure)
{
    GuardedWebPage* const old = m_page;
    old->disconnect(this);
#ifdef Q_OS_UNIX
    // A renderer that runs a script without end answers nothing any more, not even
    // its page's end: it is ended, before its page goes and its process with it.
    if (const qint64 process = old->renderProcessPid(); killRenderer && process > 0)
        ::kill(static_cast<pid_t>(process), SIGKILL);
#else
    Q_UNUSED(killRenderer);
#endif
    installPage();
    m_loading = false;
    m_awaitingStart = false;
    m_rendererGone = false;
    failPendingReads(failure);
    if (m_busy)
        endLoad(failure);
}

} // namespace pixtrawl

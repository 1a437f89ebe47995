/*
 * Opens item sessions one after another on a single pane: saved files first, then the addresses.
 * One index, m_next, counts across both lists. Each session starts from the event loop, either by
 * a queued call or by the load pace, and sessionEnded reports what it gave, advances the index and
 * schedules the next one. When the index reaches the total, finished is emitted. The subclass's
 * take decides whether an address counts as having given anything.
 */
#include "ItemSessionRun.h"

#include "CliApp.h"
#include "capture/WalledAddress.h"

#include "capture/CaptureTexts.h"

namespace pixtrawl::cli {

ItemSessionRun::ItemSessionRun(BrowserPane& pane, std::vector<QUrl> addresses, CaptureSettings limits,
                               const CodePage& codePage, std::ostream& err, QObject* parent)
    : QObject(parent),
      m_pane(pane),
      m_addresses(std::move(addresses)),
      m_limits(limits),
      m_codePage(codePage),
      m_err(err),
      m_pace(limits.pagePause)
{
}

ItemSessionRun::~ItemSessionRun() = default;

void ItemSessionRun::start()
{
    // The index and the result are reset here, so start also begins a fresh run.
    m_next = 0;
    m_allGave = true;
    // The call is queued, so start returns before any session exists and finished is never emitted
    // from inside start.
    QMetaObject::invokeMethod(this, &ItemSessionRun::runNext, Qt::QueuedConnection);
}

void ItemSessionRun::runNext()
{
    // The session before has returned from its signal by now.
    m_session.reset();
    // For example, with 2 saved files and 3 addresses, turns 0 and 1 open saved pages, turns 2 to
    // 4 open addresses, and turn 5 finishes.
    if (m_next == m_savedFiles.size() + m_addresses.size()) {
        emit finished(m_allGave);
        return;
    }
    // Each session gets a fresh target, so nothing captured for one address carries over to the
    // next.
    m_target = TextCaptureTarget();
    m_session = std::make_unique<ItemSession>(m_pane, m_target, m_codePage, m_limits);
    connect(m_session.get(), &ItemSession::finished, this, &ItemSessionRun::sessionEnded);
    if (m_next < m_savedFiles.size()) {
        const SavedPage& page = m_savedFiles[m_next].page;
        m_session->openSaved(QUrl(QString::fromStdString(page.address)), page.markup);
        return;
    }
    try {
        m_session->start(m_addresses[m_next - m_savedFiles.size()]);
    } catch (const std::exception& error) {
        // When start throws, the failure is reported through the same path as a session that
        // failed, and the run moves on to the next turn.
        m_session->disconnect(this);
        sessionEnded(ItemSession::Outcome::Failed, QString::fromUtf8(error.what()));
    }
}

void ItemSessionRun::sessionEnded(ItemSession::Outcome outcome, const QString& failure)
{
    m_session->disconnect(this);
    const std::string address = currentAddress();
    // This is taken before m_next advances, so it describes the turn that just ended.
    const bool opened = m_next >= m_savedFiles.size();
    if (outcome == ItemSession::Outcome::Walled) {
        // A login or slider page is never read as the item.
        m_allGave = false;
        WriteMessage(m_err, "pixtrawl-cli：" + WalledAddressText(m_session->wall(), address));
    } else if (const std::optional<std::string> why = take(address, *m_session, outcome, failure)) {
        m_allGave = false;
        tell(address, *why);
    }
    ++m_next;
    // Saved pages load nothing; the addresses open the pace apart.
    if (!opened || m_next == m_savedFiles.size() + m_addresses.size()) {
        QMetaObject::invokeMethod(this, &ItemSessionRun::runNext, Qt::QueuedConnection);
        return;
    }
    m_pace.pageLoaded();
    m_pace.whenDue([this] { runNext(); });
}

std::string ItemSessionRun::currentAddress() const
{
    if (m_next >= m_savedFiles.size())
        return m_addresses[m_next - m_savedFiles.size()].toString().toStdString();
    const SavedFile& file = m_savedFiles[m_next];
    // A saved page that names no address is reported by its file path.
    return file.page.address.empty() ? file.path : file.page.address;
}

std::string ItemSessionRun::WhyNothing(ItemSession::Outcome outcome, const QString& failure)
{
    switch (outcome) {
    case ItemSession::Outcome::NoDocument: return std::string(NoDocumentUtf8);
    case ItemSession::Outcome::Failed: return failure.toStdString();
    // Every other outcome that reaches here is reported as aborted.
    default: return "已中止";
    }
}

void ItemSessionRun::tell(const std::string& address, const std::string& text)
{
    WriteMessage(m_err, "pixtrawl-cli：" + address + "：" + text);
}

} // namespace pixtrawl::cli

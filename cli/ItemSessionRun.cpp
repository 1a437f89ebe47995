#include "ItemSessionRun.h"

#include "CliApp.h"

#include "capture/CaptureTexts.h"

namespace pixtrawl::cli {

ItemSessionRun::ItemSessionRun(BrowserPane& pane, std::vector<QUrl> addresses, CaptureSettings limits,
                               const CodePage& codePage, std::ostream& err, QObject* parent)
    : QObject(parent),
      m_pane(pane),
      m_addresses(std::move(addresses)),
      m_limits(limits),
      m_codePage(codePage),
      m_err(err)
{
}

ItemSessionRun::~ItemSessionRun() = default;

void ItemSessionRun::start()
{
    m_next = 0;
    m_allGave = true;
    QMetaObject::invokeMethod(this, &ItemSessionRun::runNext, Qt::QueuedConnection);
}

void ItemSessionRun::runNext()
{
    // The session before has returned from its signal by now.
    m_session.reset();
    if (m_next == m_addresses.size()) {
        emit finished(m_allGave);
        return;
    }
    m_target = CliCaptureTarget();
    m_session = std::make_unique<ItemSession>(m_pane, m_target, m_codePage, m_limits);
    connect(m_session.get(), &ItemSession::finished, this, &ItemSessionRun::sessionEnded);
    try {
        m_session->start(m_addresses[m_next]);
    } catch (const std::exception& error) {
        m_session->disconnect(this);
        sessionEnded(ItemSession::Outcome::Failed, QString::fromUtf8(error.what()));
    }
}

void ItemSessionRun::sessionEnded(ItemSession::Outcome outcome, const QString& failure)
{
    m_session->disconnect(this);
    const std::string address = m_addresses[m_next].toString().toStdString();
    if (const std::optional<std::string> why = take(address, *m_session, outcome, failure)) {
        m_allGave = false;
        tell(address, *why);
    }
    ++m_next;
    QMetaObject::invokeMethod(this, &ItemSessionRun::runNext, Qt::QueuedConnection);
}

std::string ItemSessionRun::WhyNothing(ItemSession::Outcome outcome, const QString& failure)
{
    switch (outcome) {
    case ItemSession::Outcome::NoDocument: return std::string(NoDocumentUtf8);
    case ItemSession::Outcome::Failed: return failure.toStdString();
    default: return "已中止";
    }
}

void ItemSessionRun::tell(const std::string& address, const std::string& text)
{
    WriteMessage(m_err, "pixtrawl-cli：" + address + "：" + text);
}

} // namespace pixtrawl::cli

/*
 * Runs one item read at a time on a shared pane through an ItemSession, and reports once through
 * the Done callback. After itemsPerPage items on the same page, it renews the pane's page. When a
 * session ends Walled and m_walled is set, a WallWait holds the read. When the wall clears, a
 * fresh session opens on the same address. Every wait for one start shares one deadline.
 */
#include "ItemPageRead.h"

#include "CaptureTexts.h"
#include "ItemSession.h"
#include "PageAddress.h"
#include "WalledAddress.h"
#include "WallWait.h"

#include <QMetaObject>

namespace pixtrawl {

ItemPageRead::ItemPageRead(BrowserPane& pane, const CodePage& codePage, CaptureSettings limits, QObject* parent)
    : QObject(parent), m_pane(pane), m_codePage(codePage), m_limits(limits)
{
}

ItemPageRead::~ItemPageRead() { drop(); }

void ItemPageRead::start(const QUrl& address, std::function<void()> reading, Done done)
{
    drop();
    // An itemsPerPage of 0 never renews. With 3, the fourth start renews and the count goes back
    // to 0 before counting this item.
    if (m_limits.itemsPerPage > 0 && m_itemsOnPage >= m_limits.itemsPerPage) {
        m_pane.renewPage();
        m_itemsOnPage = 0;
    }
    ++m_itemsOnPage;
    m_address = address;
    m_reading = std::move(reading);
    m_done = std::move(done);
    // Forever means no wall wait has begun yet for this item; waitAtWall sets the real deadline.
    m_wallDeadline = QDeadlineTimer(QDeadlineTimer::Forever);
    openSession();
}

void ItemPageRead::openSession()
{
    // Each session gets a fresh target, including one reopened after a wall.
    m_target = TextCaptureTarget();
    m_session = std::make_unique<ItemSession>(m_pane, m_target, m_codePage, m_limits);
    connect(m_session.get(), &ItemSession::readingItem, this, [this] {
        if (m_reading)
            m_reading();
    });
    connect(m_session.get(), &ItemSession::finished, this,
            [this](ItemSession::Outcome outcome, const QString& failure) {
                sessionEnded(static_cast<int>(outcome), failure);
            });
    // An exception from start ends the read from the event loop, with its text as the failure.
    try {
        m_session->start(m_address);
    } catch (const std::exception& error) {
        // Reported from the event loop, as every other end.
        QMetaObject::invokeMethod(
            this, [this, reason = std::string(error.what())] { end(std::nullopt, reason); }, Qt::QueuedConnection);
    }
}

void ItemPageRead::start(const std::string& address, std::function<void()> reading, Done done)
{
    if (const std::optional<QUrl> page = WebPageAddress(QString::fromStdString(address))) {
        start(*page, std::move(reading), std::move(done));
        return;
    }
    // The earlier read is dropped and done is stored before the refusal is queued, so end still
    // finds the callback.
    drop();
    m_done = std::move(done);
    QMetaObject::invokeMethod(
        this, [this] { end(std::nullopt, std::string(RefusedAddressUtf8)); }, Qt::QueuedConnection);
}

void ItemPageRead::drop()
{
    // Clearing m_done first means the earlier caller's callback is never called after a new start
    // or after destruction.
    m_done = {};
    endWallWait();
    if (!m_session)
        return;
    m_session->disconnect(this);
    // Only a session still under way is stopped.
    if (m_session->step() != ItemSession::Step::Ended && m_session->step() != ItemSession::Step::Idle)
        m_session->stop();
}

void ItemPageRead::sessionEnded(int outcomeValue, const QString& failure)
{
    const auto outcome = static_cast<ItemSession::Outcome>(outcomeValue);
    m_session->disconnect(this);
    if (outcome == ItemSession::Outcome::Walled) {
        // A login or slider page is never read as the item.
        if (m_walled)
            waitAtWall(m_session->wall());
        else
            end(std::nullopt, WalledAddressText(m_session->wall(), m_address.toString().toStdString()));
        return;
    }
    const std::optional<ItemContents>& item = m_session->item();
    // A session that left no item reports the no-document text for NoDocument, and otherwise the
    // session's own failure.
    if (!item) {
        end(std::nullopt,
            outcome == ItemSession::Outcome::NoDocument ? std::string(NoDocumentUtf8) : failure.toStdString());
        return;
    }
    // The note tells what of the description could not be had: the item's failure.
    const std::string note = m_session->note().toStdString();
    // An item with no main, colour or description pictures and no videos fails, though the
    // session's note still goes out with it.
    if (item->mainPictures.empty() && item->colourPictures.empty() && item->descriptionPictures.empty() &&
        item->videos.empty()) {
        end(std::nullopt, std::string(NoItemPicturesUtf8), note);
        return;
    }
    end(*item, {}, note);
}

void ItemPageRead::waitAtWall(PageWall wall)
{
    // Only the first wall of a start sets the deadline, so later walls for the same item get only
    // the time that is left.
    if (m_wallDeadline.isForever())
        m_wallDeadline = QDeadlineTimer(m_limits.wallLimit);
    m_wallWait = new WallWait(m_pane, m_limits, m_wallDeadline, this);
    // Passes None to m_walled; the wait itself is not ended here.
    connect(m_wallWait, &WallWait::gone, this, [this] { m_walled(PageWall::None); });
    connect(m_wallWait, &WallWait::cleared, this, [this] {
        endWallWait();
        openSession();
    });
    connect(m_wallWait, &WallWait::timedOut, this, [this, wall] {
        endWallWait();
        m_walled(PageWall::None);
        end(std::nullopt, std::string(WallWaitOverUtf8(wall)) + m_address.toString().toStdString());
    });
    m_walled(wall);
    m_wallWait->start();
}

void ItemPageRead::endWallWait() { EndWallWait(m_wallWait, this); }

// done may be empty here, after a drop.
void ItemPageRead::end(std::optional<ItemContents> contents, std::string failure, std::string note)
{
    // The session is left to the next start: this may be inside its signal.
    const Done done = std::exchange(m_done, {});
    if (done)
        done(std::move(contents), std::move(failure), std::move(note));
}

} // namespace pixtrawl

/*
 * Drives one item page from capture to the target's code area. start creates an ItemPageCapture,
 * and captureEnded either ends the session or hands the captured page to an ItemReading. itemRead
 * then picks the description and writes it into the target. openSaved skips the capture: it reads
 * a saved page's markup directly, with Captured as the capture outcome. end drops and releases
 * both parts and emits finished at most once. m_step and m_writing decide when stop and drop may
 * act.
 */
#include "ItemSession.h"

#include "CaptureTarget.h"
#include "ItemReading.h"
#include "extract/CodePage.h"
#include "extract/ItemPageCut.h"

#include <climits>
#include <stdexcept>
#include <utility>

namespace pixtrawl {
namespace {

// The bar takes an int maximum, so a length above INT_MAX throws rather than being narrowed.
int ProgressMaximumFor(std::size_t length)
{
    if (length > static_cast<std::size_t>(INT_MAX))
        throw std::range_error("Progress bar maximum " + std::to_string(length) + " is out of range");
    return static_cast<int>(length);
}

// Let go once its signal has returned.
template <typename Part>
void Release(Part*& part, QObject* owner)
{
    // The member is cleared first, so a later end finds nothing to release. Deletion waits for the
    // event loop because end may run inside the part's own finished signal.
    if (Part* const ended = std::exchange(part, nullptr)) {
        ended->disconnect(owner);
        ended->deleteLater();
    }
}

} // namespace

ItemSession::ItemSession(BrowserPane& pane, CaptureTarget& target, const CodePage& codePage, CaptureSettings settings,
                         QObject* parent)
    : QObject(parent), m_pane(&pane), m_target(target), m_codePage(codePage), m_settings(settings)
{
}

ItemSession::~ItemSession()
{
    if (m_reading)
        m_reading->drop();
}

void ItemSession::start(const QUrl& address)
{
    m_address = address;
    m_step = Step::WaitingForPage;
    m_capture = new ItemPageCapture(*m_pane, m_codePage, m_settings, this);
    connect(m_capture, &ItemPageCapture::finished, this, &ItemSession::captureEnded);
    connect(m_capture, &ItemPageCapture::waitingForDescription, this, [this] {
        m_step = Step::WaitingForDescription;
        emit waitingForDescription();
    });
    m_capture->start(address);
}

void ItemSession::openSaved(const QUrl& pageAddress, const std::string& utf8Markup)
{
    m_address = pageAddress;
    m_savedCut = CutItemDescription(m_codePage.fromUtf8(utf8Markup), m_codePage);
    m_captureOutcome = Outcome::Captured;
    m_step = Step::ReadingItem;
    m_reading = new ItemReading(*m_pane, m_settings, this);
    connect(m_reading, &ItemReading::finished, this, &ItemSession::itemRead);
    m_reading->start(m_address, DocumentReading{QString::fromStdString(utf8Markup), {}, {}});
}

void ItemSession::stop()
{
    // Nothing is stopped once the session has ended, before it has started, or while writeTarget
    // is running.
    if (m_step == Step::Ended || m_step == Step::Idle || m_writing)
        return;
    // Before the reading step, the capture owns the load. The session then ends through the
    // capture's Stopped outcome, not here.
    if (m_step != Step::ReadingItem && m_capture) {
        // The capture stops the load and ends Stopped, which ends the session.
        m_capture->stop();
        return;
    }
    end(Outcome::Stopped);
}

void ItemSession::drop()
{
    // The target's own change, as the session writes it, moves nothing on.
    if (m_step != Step::Ended && m_step != Step::Idle && !m_writing)
        end(Outcome::Dropped);
}

void ItemSession::captureEnded(Outcome outcome, const QString& failure)
{
    // The whole item is read from the page, also when only the description did not fill.
    const bool readsItem = m_capture->leftItemToRead(outcome);
    // The wall is copied now, because a later end releases the capture.
    m_wall = m_capture->wall();
    if (!readsItem) {
        end(outcome, failure);
        return;
    }
    // These are held until itemRead, which ends with them whenever the capture did not end
    // Captured.
    m_captureOutcome = outcome;
    m_captureFailure = failure;
    m_step = Step::ReadingItem;
    m_reading = new ItemReading(*m_pane, m_settings, this);
    connect(m_reading, &ItemReading::finished, this, &ItemSession::itemRead);
    // The capture is kept alive, because itemRead later asks it for description().
    m_reading->start(m_address, m_capture->page());
    emit readingItem();
}

void ItemSession::itemRead(const ItemContents& contents, const QString& note)
{
    m_item = contents;
    m_note = note;
    // A description that never filled is what the item lacks, unless it came otherwise.
    if (m_note.isEmpty() && m_captureOutcome == Outcome::Failed && contents.descriptionPictures.empty())
        m_note = m_captureFailure;
    // A failed capture still ends Failed, but m_item stays set, so item() gives what was read.
    if (m_captureOutcome != Outcome::Captured) {
        end(m_captureOutcome, m_captureFailure);
        return;
    }
    // The page's own cut, when it holds addresses; else the description's markup from
    // where the structure keeps it; else the cut as it stands.
    std::string description = m_savedCut ? *m_savedCut : m_capture->description();
    // For example, a cut with no addresses is replaced by the reading's markup, which is UTF-8,
    // converted into the code page.
    if (!ItemPageCapture::descriptionHasAddresses(description) && !m_reading->descriptionMarkup().empty())
        description = m_codePage.fromUtf8(m_reading->descriptionMarkup());
    try {
        writeTarget(description);
    } catch (const std::exception& error) {
        end(Outcome::Failed, QString::fromUtf8(error.what()));
        return;
    }
    // m_written is set only after a successful write, so description() stays empty when the write
    // fails.
    m_written = std::move(description);
    end(Outcome::Captured);
}

void ItemSession::writeTarget(const std::string& description)
{
    m_writing = true;
    try {
        // The maximum comes from the code area's length before the new description replaces it.
        const int maximum = ProgressMaximumFor(m_target.codeAreaLength());
        m_target.setProgressMaximum(maximum);
        // Positions run from 0 through maximum inclusive; a length of 3 gives 0, 1, 2, 3.
        for (int position = 0; position <= maximum; ++position)
            m_target.setProgressPosition(position);
        m_target.setCodeArea(description);
    } catch (...) {
        // m_writing is cleared before rethrowing, so stop and drop work again after a failed
        // write.
        m_writing = false;
        throw;
    }
    m_writing = false;
}

void ItemSession::end(Outcome outcome, const QString& failure)
{
    if (m_step == Step::Ended)
        return;
    // Marking the session Ended first makes any reentrant end return at once.
    m_step = Step::Ended;
    if (m_capture)
        m_capture->drop();
    if (m_reading)
        m_reading->drop();
    Release(m_capture, this);
    Release(m_reading, this);
    emit finished(outcome, failure);
}

} // namespace pixtrawl

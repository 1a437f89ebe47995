/*
 * Records each command the window gives as a Call and answers its questions from scripted state.
 * Navigate restarts the countdown of busy answers and may switch to the page set for its address.
 * Busy counts down and queues one loadStateChanged for each true answer. Reads answer through
 * queued invocations on the receiver, so each answer comes one event round later. Navigate and
 * Refresh first throw any failure armed by failNextCall.
 */
#include "RecordingPane.h"

#include "capture/BrowserError.h"

#include <algorithm>

namespace pixtrawl::test {

void RecordingPane::navigate(const QString& address)
{
    failIfAsked();
    m_calls.push_back(navigateTo(address));
    // Each Navigate starts a new load, so busy again answers true `m_busyQuestions` times.
    m_busyLeft = m_busyQuestions;
    if (const auto found = m_pagesAt.find(address); found != m_pagesAt.end()) {
        m_page = found->second.markup;
        m_loadFailure = found->second.loadFailure;
    }
}

void RecordingPane::refresh()
{
    failIfAsked();
    m_calls.push_back(reload());
}

void RecordingPane::renewPage()
{
    m_calls.push_back(renew());
    // A renew or a stop ends the load at once, so the next busy answers false.
    m_busyLeft = 0;
}

void RecordingPane::stop()
{
    m_calls.push_back(halt());
    m_busyLeft = 0;
}

bool RecordingPane::busy() const
{
    ++m_busyAsked;
    if (m_busyLeft == 0)
        return false;
    --m_busyLeft;
    // busy is const in BrowserPane but has to emit a signal, so the pane casts its constness away.
    auto* self = const_cast<RecordingPane*>(this);
    QMetaObject::invokeMethod(
        self, [self] { emit self->loadStateChanged(); }, Qt::QueuedConnection);
    return true;
}

void RecordingPane::readRootMarkup(std::chrono::milliseconds, QObject* receiver, ReadingAnswer answer)
{
    ++m_markupReads;
    // A held read returns before reading() is called, so it does not count down a later page,
    // though `m_markupReads` still counts it.
    if (m_readsHeld)
        return;
    QMetaObject::invokeMethod(
        receiver, [answer = std::move(answer), reading = reading()] { answer(reading); }, Qt::QueuedConnection);
}

void RecordingPane::readWallSigns(std::chrono::milliseconds, QObject* receiver, WallAnswer answer)
{
    ++m_wallReads;
    QMetaObject::invokeMethod(
        receiver, [answer = std::move(answer), signs = m_wallSigns] { answer(signs); }, Qt::QueuedConnection);
}

void RecordingPane::readLiveObjects(std::chrono::milliseconds, QObject* receiver, ReadingAnswer answer)
{
    if (m_readsHeld)
        return;
    DocumentReading objects{QString(), {}, m_liveObjects};
    QMetaObject::invokeMethod(
        receiver, [answer = std::move(answer), objects = std::move(objects)] { answer(objects); },
        Qt::QueuedConnection);
}

DocumentReading RecordingPane::reading()
{
    // Only the front later page counts down. With afterReads 2, the values 2 and 1 keep the old
    // page for two reads, and the third read sees 0 and switches.
    if (!m_laterPages.empty() && m_laterPages.front().readsBefore-- <= 0) {
        m_page = std::move(m_laterPages.front().markup);
        m_laterPages.pop_front();
    }
    if (!m_page)
        return {};
    if (m_bodyMissing)
        return {std::nullopt, QStringLiteral("The document has no body")};
    return {*m_page, {}};
}

void RecordingPane::revealElement(const QString& id) { m_calls.push_back(reveal(id)); }

int RecordingPane::refreshCount() const
{
    return static_cast<int>(std::count(m_calls.begin(), m_calls.end(), reload()));
}

void RecordingPane::failIfAsked()
{
    // The exchange empties the failure, so only the next Navigate or Refresh throws.
    if (m_failure)
        throw BrowserError(*std::exchange(m_failure, std::nullopt));
}

} // namespace pixtrawl::test

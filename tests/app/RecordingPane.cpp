#include "RecordingPane.h"

#include "capture/BrowserError.h"

#include <algorithm>

namespace pixtrawl::test {

void RecordingPane::Navigate(const QString& address)
{
    FailIfAsked();
    m_calls.push_back(NavigateTo(address));
    m_busyLeft = m_busyQuestions;
}

void RecordingPane::Refresh()
{
    FailIfAsked();
    m_calls.push_back(Reload());
}

void RecordingPane::Stop()
{
    m_calls.push_back(Halt());
    m_busyLeft = 0;
}

bool RecordingPane::Busy() const
{
    ++m_busyAsked;
    if (m_busyLeft == 0)
        return false;
    --m_busyLeft;
    auto* self = const_cast<RecordingPane*>(this);
    QMetaObject::invokeMethod(
        self, [self] { emit self->LoadStateChanged(); }, Qt::QueuedConnection);
    return true;
}

void RecordingPane::ReadRootMarkup(std::chrono::milliseconds, QObject* receiver, ReadingAnswer answer)
{
    ++m_markupReads;
    if (m_readsHeld)
        return;
    QMetaObject::invokeMethod(
        receiver, [answer = std::move(answer), reading = Reading()] { answer(reading); }, Qt::QueuedConnection);
}

DocumentReading RecordingPane::Reading()
{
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

void RecordingPane::RevealElement(const QString& id) { m_calls.push_back(Reveal(id)); }

int RecordingPane::RefreshCount() const
{
    return static_cast<int>(std::count(m_calls.begin(), m_calls.end(), Reload()));
}

void RecordingPane::FailIfAsked()
{
    if (m_failure)
        throw BrowserError(*std::exchange(m_failure, std::nullopt));
}

} // namespace pixtrawl::test

#include "RecordingPane.h"

#include "capture/BrowserError.h"

#include <algorithm>

namespace pixtrawl::test {

void RecordingPane::Navigate(const QString& address)
{
    FailIfAsked();
    m_calls.push_back(NavigateTo(address));
    m_busyLeft = m_busyQuestions;
    ++m_pageNumber;
}

void RecordingPane::Refresh()
{
    FailIfAsked();
    m_calls.push_back(Reload());
}

bool RecordingPane::Busy() const
{
    ++m_busyAsked;
    if (m_busyLeft == 0)
        return false;
    --m_busyLeft;
    auto* self = const_cast<RecordingPane*>(this);
    QMetaObject::invokeMethod(self, [self] { emit self->LoadStateChanged(); }, Qt::QueuedConnection);
    return true;
}

std::optional<DocumentHandle> RecordingPane::Document()
{
    if (!m_page)
        return std::nullopt;
    return DocumentHandle(m_pageNumber);
}

ElementHandle RecordingPane::Body(const DocumentHandle& document)
{
    CheckPage(document.Page());
    if (m_bodyMissing)
        throw BrowserError("The document has no body");
    return ElementHandle(document.Page(), BodyNode);
}

std::optional<ElementHandle> RecordingPane::ParentElement(const ElementHandle& element)
{
    CheckPage(element.Page());
    if (element.Node() == RootNode)
        return std::nullopt;
    return ElementHandle(element.Page(), RootNode);
}

QString RecordingPane::OuterHtml(const ElementHandle& element)
{
    CheckPage(element.Page());
    if (element.Node() != RootNode)
        throw BrowserError("The stand-in pane only knows the root element's markup");
    return *m_page;
}

int RecordingPane::RefreshCount() const
{
    return static_cast<int>(std::count(m_calls.begin(), m_calls.end(), Reload()));
}

void RecordingPane::FailIfAsked()
{
    if (m_failure)
        throw BrowserError(*std::exchange(m_failure, std::nullopt));
}

void RecordingPane::CheckPage(std::uint64_t page) const
{
    if (!m_page || page != m_pageNumber)
        throw BrowserError("The page has changed since its document was taken");
}

} // namespace pixtrawl::test

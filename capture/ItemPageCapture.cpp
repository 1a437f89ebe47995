#include "ItemPageCapture.h"

#include "BrowserError.h"
#include "CaptureTarget.h"
#include "extract/CodePage.h"
#include "extract/ItemPageCut.h"

#include <QEventLoop>

#include <climits>
#include <stdexcept>
#include <string>

namespace pixtrawl {

namespace {

QString ToQString(const std::u16string& wide)
{
    return QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size()));
}

std::u16string_view Utf16Of(const QString& text)
{
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

int ProgressMaximumFor(std::size_t length)
{
    if (length > static_cast<std::size_t>(INT_MAX))
        throw std::range_error("Progress bar maximum " + std::to_string(length) + " is out of range");
    return static_cast<int>(length);
}

} // namespace

ItemPageCapture::ItemPageCapture(BrowserPane& pane, CaptureTarget& target, const CodePage& codePage)
    : m_pane(&pane), m_target(target), m_codePage(codePage)
{
}

ItemPageCapture::Outcome ItemPageCapture::Run()
{
    m_pane->Navigate(ToQString(m_codePage.ToUtf16(m_target.ItemAddress())));
    if (!WaitWhileBusy())
        return Outcome::Abandoned;

    // A command given during the wait may have loaded another page: the handles are
    // taken only now, from the document the pane shows at this moment.
    const std::optional<DocumentHandle> document = m_pane->Document();
    if (!document)
        return Outcome::NoDocument;
    ElementHandle root = m_pane->Body(*document);
    while (const std::optional<ElementHandle> parent = m_pane->ParentElement(root))
        root = *parent;

    const int maximum = ProgressMaximumFor(m_target.CodeAreaLength());
    m_target.SetProgressMaximum(maximum);
    const std::string markup = m_codePage.FromUtf16(Utf16Of(m_pane->OuterHtml(root)));
    for (int position = 0; position <= maximum; ++position)
        m_target.SetProgressPosition(position);
    m_target.SetCodeArea(CutItemDescription(markup, m_codePage));
    return Outcome::Captured;
}

bool ItemPageCapture::WaitWhileBusy()
{
    while (m_pane->Busy()) {
        // The window handles its events here until the pane's load moves on, so the
        // wait costs no processor time however long the page takes.
        QEventLoop loop;
        bool woken = false;
        const auto wake = [&] {
            woken = true;
            loop.quit();
        };
        QObject::connect(m_pane, &BrowserPane::LoadStateChanged, &loop, wake);
        QObject::connect(m_pane, &QObject::destroyed, &loop, wake);
        loop.exec();
        // Nothing but the application's exit ends this loop from outside, and the pane
        // goes only with the window.
        if (!woken || !m_pane)
            return false;
    }
    return true;
}

} // namespace pixtrawl

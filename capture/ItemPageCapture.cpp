#include "ItemPageCapture.h"

#include "BrowserError.h"
#include "CaptureTarget.h"
#include "CaptureTexts.h"
#include "extract/CodePage.h"
#include "extract/ItemPageCut.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <string>

namespace pixtrawl {

namespace {

// The element the description's start marker belongs to.
const QString DescriptionAreaId = QString::fromLatin1(DescriptionElementId.data(), std::ssize(DescriptionElementId));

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

std::chrono::milliseconds Remaining(const QDeadlineTimer& deadline)
{
    return std::chrono::milliseconds(std::max<qint64>(0, deadline.remainingTime()));
}

} // namespace

ItemPageCapture::ItemPageCapture(BrowserPane& pane, CaptureTarget& target, const CodePage& codePage,
                                 CaptureSettings settings)
    : m_pane(&pane), m_target(target), m_codePage(codePage), m_settings(settings)
{
}

bool ItemPageCapture::HoldsDescriptionArea(std::string_view markup)
{
    return markup.find(DescriptionStartMarker) != std::string_view::npos;
}

bool ItemPageCapture::DescriptionHasAddresses(std::string_view description)
{
    return description.find("//") != std::string_view::npos;
}

ItemPageCapture::Outcome ItemPageCapture::Run(const QUrl& address)
{
    const QString shownAddress = address.toString();
    const auto outcomeOf = [this](WaitEnd end) {
        switch (end) {
        case WaitEnd::Stopped:
            if (m_pane)
                m_pane->Stop();
            return Outcome::Stopped;
        case WaitEnd::Dropped: return Outcome::Dropped;
        default: return Outcome::Abandoned;
        }
    };

    m_pane->Navigate(shownAddress);
    const WaitEnd loaded = WaitForPage(m_settings.pageLimit);
    if (loaded != WaitEnd::Woken && loaded != WaitEnd::TimedOut)
        return outcomeOf(loaded);
    const bool timedOut = loaded == WaitEnd::TimedOut;
    if (timedOut) {
        // Captured as it stands: what has arrived may hold the description already.
        m_pane->Stop();
    } else if (const QString failure = m_pane->LoadFailure(); !failure.isEmpty()) {
        throw BrowserError(std::string(PageFailedUtf8) + shownAddress.toStdString() + "（" + failure.toStdString() +
                           "）");
    }
    const auto tooSlow = [&] { return BrowserError(std::string(PageTooSlowUtf8) + shownAddress.toStdString()); };

    std::optional<std::string> markup = Markup();
    if (m_dropped)
        return Outcome::Dropped;
    if (!markup) {
        if (timedOut)
            throw tooSlow();
        return Outcome::NoDocument;
    }
    std::string description = CutItemDescription(*markup, m_codePage);

    // Marketplaces fill the description by script after the page has loaded, some
    // only once it is scrolled into view: while its area is there but holds no
    // address yet, the live page is read again until it does or its time is up.
    if (!timedOut && HoldsDescriptionArea(*markup) && !DescriptionHasAddresses(description)) {
        m_pane->RevealElement(DescriptionAreaId);
        const QDeadlineTimer deadline(m_settings.descriptionLimit);
        while (!deadline.hasExpired()) {
            const WaitEnd end = WaitOnce(std::min(m_settings.descriptionPoll, Remaining(deadline)), false);
            if (end != WaitEnd::Woken && end != WaitEnd::TimedOut)
                return outcomeOf(end);
            std::optional<std::string> now = Markup();
            if (m_dropped)
                return Outcome::Dropped;
            if (!now)
                break;
            markup = std::move(now);
            description = CutItemDescription(*markup, m_codePage);
            if (DescriptionHasAddresses(description))
                break;
        }
    }
    if (timedOut && (!HoldsDescriptionArea(*markup) || description.empty()))
        throw tooSlow();

    const int maximum = ProgressMaximumFor(m_target.CodeAreaLength());
    m_target.SetProgressMaximum(maximum);
    for (int position = 0; position <= maximum; ++position)
        m_target.SetProgressPosition(position);
    m_target.SetCodeArea(description);
    return Outcome::Captured;
}

void ItemPageCapture::Stop()
{
    m_stopped = true;
    if (m_loop)
        m_loop->quit();
}

void ItemPageCapture::Drop()
{
    m_dropped = true;
    if (m_loop)
        m_loop->quit();
}

ItemPageCapture::WaitEnd ItemPageCapture::WaitForPage(std::chrono::milliseconds limit)
{
    const QDeadlineTimer deadline(limit);
    while (m_pane->Busy()) {
        if (deadline.hasExpired())
            return WaitEnd::TimedOut;
        const WaitEnd end = WaitOnce(Remaining(deadline), true);
        if (end != WaitEnd::Woken && end != WaitEnd::TimedOut)
            return end;
    }
    return WaitEnd::Woken;
}

ItemPageCapture::WaitEnd ItemPageCapture::WaitOnce(std::chrono::milliseconds timeout, bool wakeOnLoad)
{
    if (m_stopped)
        return WaitEnd::Stopped;
    if (m_dropped)
        return WaitEnd::Dropped;
    // The window handles its events here until something happens, so the wait costs
    // no processor time however long the page takes.
    QEventLoop loop;
    m_loop = &loop;
    bool woken = false;
    bool timerFired = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timerFired = true;
        loop.quit();
    });
    const auto wake = [&] {
        woken = true;
        loop.quit();
    };
    if (wakeOnLoad)
        QObject::connect(m_pane, &BrowserPane::LoadStateChanged, &loop, wake);
    QObject::connect(m_pane, &QObject::destroyed, &loop, wake);
    timer.start(timeout);
    loop.exec();
    m_loop = nullptr;
    if (!m_pane)
        return WaitEnd::Abandoned;
    if (m_stopped)
        return WaitEnd::Stopped;
    if (m_dropped)
        return WaitEnd::Dropped;
    // Nothing but the application's exit ends the loop from outside.
    if (!woken && !timerFired)
        return WaitEnd::Abandoned;
    return timerFired ? WaitEnd::TimedOut : WaitEnd::Woken;
}

std::optional<std::string> ItemPageCapture::Markup()
{
    const std::optional<QString> root = m_pane->RootMarkup();
    if (!root)
        return std::nullopt;
    return m_codePage.FromUtf16(Utf16Of(*root));
}

} // namespace pixtrawl

#pragma once

#include "capture/BrowserPane.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace pixtrawl::test {

// A browser pane that records what the window asks of it. Its document is scripted:
// a root element whose markup is the given page and a body inside it; Busy stays
// true for a set number of questions after each Navigate, and each of these answers
// moves the load on by one round of the window's events.
class RecordingPane final : public BrowserPane {
public:
    struct Call {
        enum class Kind { Navigate, Refresh };
        Kind kind;
        QString address; // for Navigate
        bool operator==(const Call&) const = default;
    };

    static Call NavigateTo(const QString& address) { return {Call::Kind::Navigate, address}; }
    static Call Reload() { return {Call::Kind::Refresh, {}}; }

    void Navigate(const QString& address) override;
    void Refresh() override;
    bool Busy() const override;
    std::optional<DocumentHandle> Document() override;
    ElementHandle Body(const DocumentHandle& document) override;
    std::optional<ElementHandle> ParentElement(const ElementHandle& element) override;
    QString OuterHtml(const ElementHandle& element) override;

    const std::vector<Call>& Calls() const { return m_calls; }
    void ForgetCalls() { m_calls.clear(); }
    int RefreshCount() const;

    // The next Navigate or Refresh throws BrowserError with this message.
    void FailNextCall(std::string message) { m_failure = std::move(message); }
    // The page's markup; none: the pane has no document.
    void SetPage(std::optional<QString> markup) { m_page = std::move(markup); }
    void SetBusyQuestions(int questions) { m_busyQuestions = questions; }
    // A document without a body: Body throws BrowserError.
    void SetBodyMissing(bool missing) { m_bodyMissing = missing; }
    int BusyQuestions() const { return m_busyAsked; }

private:
    static constexpr std::int64_t RootNode = 0;
    static constexpr std::int64_t BodyNode = 1;

    void FailIfAsked();
    void CheckPage(std::uint64_t page) const;

    std::vector<Call> m_calls;
    std::optional<std::string> m_failure;
    std::optional<QString> m_page;
    int m_busyQuestions = 0;
    mutable int m_busyLeft = 0;
    mutable int m_busyAsked = 0;
    bool m_bodyMissing = false;
    std::uint64_t m_pageNumber = 1;
};

} // namespace pixtrawl::test

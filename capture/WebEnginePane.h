#pragma once

#include "BrowserPane.h"

#include <QVariant>

#include <cstdint>

class QWebEngineView;

namespace pixtrawl {

// The browser pane on Qt WebEngine. The document operations read the live DOM with
// scripts in an isolated world and wait for their answers in a local event loop that
// holds back the user's input. Elements handed out are kept in a table of the page's
// isolated world; a handle of an earlier page is refused. Busy ends, and
// LoadStateChanged is emitted, when the load of the last Navigate has ended.
class WebEnginePane final : public BrowserPane {
public:
    explicit WebEnginePane(QWidget* parent = nullptr);

    void Navigate(const QString& address) override;
    void Refresh() override;
    bool Busy() const override { return m_busy; }
    std::optional<DocumentHandle> Document() override;
    ElementHandle Body(const DocumentHandle& document) override;
    std::optional<ElementHandle> ParentElement(const ElementHandle& element) override;
    QString OuterHtml(const ElementHandle& element) override;

    QWebEngineView* View() const { return m_view; }

private:
    // Runs a script that gives {ok: value} or {error: text}; throws BrowserError on an
    // error, on no answer, and when the page's renderer ends before it answers.
    QVariant Evaluate(const QString& script);
    std::optional<ElementHandle> ElementFrom(std::uint64_t page, const QVariant& node) const;

    void LoadStarted();
    void LoadFinished();

    QWebEngineView* m_view;
    bool m_busy = false;
    bool m_awaitingStart = false;
    bool m_loading = false;
    std::uint64_t m_nextPage = 0;
};

} // namespace pixtrawl

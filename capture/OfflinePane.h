#pragma once

#include "BrowserPane.h"

namespace pixtrawl {

// A pane without a browser engine: Navigate only remembers the address, Refresh does
// nothing, it is never busy and never has a document.
class OfflinePane final : public BrowserPane {
public:
    explicit OfflinePane(QWidget* parent = nullptr);

    void Navigate(const QString& address) override { m_address = address; }
    void Refresh() override {}
    bool Busy() const override { return false; }
    std::optional<DocumentHandle> Document() override { return std::nullopt; }
    ElementHandle Body(const DocumentHandle& document) override;
    std::optional<ElementHandle> ParentElement(const ElementHandle& element) override;
    QString OuterHtml(const ElementHandle& element) override;

    const QString& Address() const { return m_address; }

private:
    QString m_address;
};

} // namespace pixtrawl

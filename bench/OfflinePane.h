#pragma once

#include "capture/BrowserPane.h"

namespace pixtrawl {

// A pane without a browser engine, for timing the window alone: Navigate only remembers the address, Refresh does
// nothing, it is never busy and never has a document.
class OfflinePane final : public BrowserPane {
public:
    explicit OfflinePane(QWidget* parent = nullptr);

    void Navigate(const QString& address) override { m_address = address; }
    void Refresh() override {}
    void Stop() override {}
    bool Busy() const override { return false; }
    QString LoadFailure() const override { return {}; }
    void ReadRootMarkup(std::chrono::milliseconds, QObject* receiver, ReadingAnswer answer) override
    {
        QMetaObject::invokeMethod(
            receiver, [answer = std::move(answer)] { answer({}); }, Qt::QueuedConnection);
    }
    void RevealElement(const QString&) override {}

    const QString& Address() const { return m_address; }

private:
    QString m_address;
};

} // namespace pixtrawl

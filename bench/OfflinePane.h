#pragma once

#include "capture/BrowserPane.h"

namespace pixtrawl {

// A pane without a browser engine, for timing the window alone: Navigate only remembers the address, Refresh does
// nothing, it is never busy and never has a document.
class OfflinePane final : public BrowserPane {
public:
    explicit OfflinePane(QWidget* parent = nullptr);

    void navigate(const QString& address) override { m_address = address; }
    void refresh() override {}
    void stop() override {}
    bool busy() const override { return false; }
    QString loadFailure() const override { return {}; }
    void readRootMarkup(std::chrono::milliseconds, QObject* receiver, ReadingAnswer answer) override
    {
        QMetaObject::invokeMethod(
            receiver, [answer = std::move(answer)] { answer({}); }, Qt::QueuedConnection);
    }
    void readWallSigns(std::chrono::milliseconds, QObject* receiver, WallAnswer answer) override
    {
        QMetaObject::invokeMethod(
            receiver, [answer = std::move(answer)] { answer({}); }, Qt::QueuedConnection);
    }
    void revealElement(const QString&) override {}

    const QString& address() const { return m_address; }

private:
    QString m_address;
};

} // namespace pixtrawl

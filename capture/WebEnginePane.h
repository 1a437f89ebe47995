#pragma once

#include "BrowserPane.h"

#include <QUrl>
#include <QVariant>

class QWebEngineLoadingInfo;
class QWebEngineView;

namespace pixtrawl {

// The browser pane on Qt WebEngine. It opens web pages and the program's own
// built-in pages only. The document operations read the live DOM with scripts in an
// isolated world and wait for their answers, for a bounded time, in a local event
// loop that holds back the user's input. Busy ends, and LoadStateChanged is emitted,
// when the load of the last Navigate has ended: finished, failed, stopped, a jump
// inside the page, or a renderer that ended.
class WebEnginePane final : public BrowserPane {
public:
    explicit WebEnginePane(QWidget* parent = nullptr);

    void Navigate(const QString& address) override;
    void Refresh() override;
    void Stop() override;
    bool Busy() const override { return m_busy; }
    QString LoadFailure() const override { return m_failure; }
    std::optional<QString> RootMarkup() override;
    void RevealElement(const QString& id) override;

private:
    // Runs a script that gives {ok: value} or {error: text}; throws BrowserError on an
    // error, on no answer, and when the page's renderer has ended or ends before it
    // answers.
    QVariant Evaluate(const QString& script);

    void LoadingChanged(const QWebEngineLoadingInfo& info);
    void UrlChanged(const QUrl& url);
    void RendererEnded();
    // Ends the busy time of the last Navigate, with the reason when it failed.
    void EndLoad(const QString& failure = {});

    QWebEngineView* m_view;
    QUrl m_target;
    bool m_busy = false;
    bool m_awaitingStart = false;
    bool m_loading = false;
    bool m_rendererGone = false;
    QString m_failure;
};

} // namespace pixtrawl

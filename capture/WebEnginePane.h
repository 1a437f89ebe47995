#pragma once

#include "BrowserPane.h"

#include <QPointer>
#include <QUrl>
#include <QVariant>

#include <map>

class QTimer;
class QWebEngineLoadingInfo;
class QWebEngineProfile;
class QWebEnginePage;
class QWebEngineView;

namespace pixtrawl {

class GuardedWebPage;

// The browser pane on Qt WebEngine. It opens web pages and the program's own
// built-in pages only. The document reads run scripts in an isolated world and
// answer through their callbacks, each bounded by a timer; a page whose script does
// not answer in time is hung, and the pane puts a fresh page in its place. Busy ends,
// and LoadStateChanged is emitted, when the load of the last Navigate has ended:
// finished, failed, stopped, a jump inside the page, or a renderer that ended.
class WebEnginePane final : public BrowserPane {
public:
    // Without a profile, the engine's default one, which keeps nothing.
    explicit WebEnginePane(QWidget* parent = nullptr, QWebEngineProfile* profile = nullptr);
    ~WebEnginePane() override;

    void navigate(const QString& address) override;
    void refresh() override;
    void stop() override;
    bool busy() const override { return m_busy; }
    QString loadFailure() const override { return m_failure; }
    void readRootMarkup(std::chrono::milliseconds limit, QObject* receiver, ReadingAnswer answer) override;
    void readMarkupWithShadowRoots(std::chrono::milliseconds limit, QObject* receiver, ReadingAnswer answer) override;
    void readWallSigns(std::chrono::milliseconds limit, QObject* receiver, WallAnswer answer) override;
    void readLiveObjects(std::chrono::milliseconds limit, QObject* receiver, ReadingAnswer answer) override;
    std::unique_ptr<BrowserPane> makeHiddenPane() override;
    void revealElement(const QString& id) override;
    void renewPage() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The widget and its children take the focus only from a click, and Tab moves it on
    // out of the pane; widgets made later get the same.
    void keepTabOut(QWidget* widget);

    // What a read's script answers: the markup, or the page's data objects.
    enum class Answer { Markup, LiveObjects };
    struct PendingRead {
        QPointer<QObject> receiver;
        ReadingAnswer answer;
        QTimer* limit;
        Answer kind;
    };

    // Makes a fresh page the view's and follows its loads.
    void installPage();
    // Runs the script that reads the document, as a read with this limit: in the isolated
    // world for the markup, in the page's own for its data objects.
    void readDocument(const QString& script, Answer kind, std::chrono::milliseconds limit, QObject* receiver,
                      ReadingAnswer answer);
    void answered(quint64 read, const QVariant& value);
    void answerLater(QObject* receiver, ReadingAnswer answer, DocumentReading reading);
    // Ends a read that is still pending with this reading.
    void finish(quint64 read, DocumentReading reading);
    void failPendingReads(const QString& failure);
    // The page did not answer in time: its renderer hangs, so it is ended and a new
    // page takes its place, and the next address loads in a renderer that works.
    void replaceHungPage(quint64 read);
    // Ends the page shown, its renderer killed first when it hangs, and installs a fresh
    // one; reads still pending and a load under way end with the failure.
    void replacePage(bool killRenderer, const QString& failure);

    void loadingChanged(const QWebEngineLoadingInfo& info);
    void urlChanged(const QUrl& url);
    void rendererEnded();
    // Ends the busy time of the last Navigate, with the reason when it failed.
    void endLoad(const QString& failure = {});

    QWebEngineProfile* m_profile;
    QWebEngineView* m_view;
    GuardedWebPage* m_page = nullptr;
    QUrl m_target;
    bool m_busy = false;
    bool m_awaitingStart = false;
    bool m_loading = false;
    bool m_rendererGone = false;
    QString m_failure;
    quint64 m_lastRead = 0;
    std::map<quint64, PendingRead> m_pendingReads;
};

} // namespace pixtrawl

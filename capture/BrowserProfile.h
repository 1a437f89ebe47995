#pragma once

#include "LoginStore.h"

#include <QFileSystemWatcher>
#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class QNetworkCookie;
class QWebEngineProfile;

namespace pixtrawl {

// The browser profile that the window's pane and the capture program share, kept in
// one folder ($XDG_DATA_HOME/pixtrawl/browser): persistent cookies, local storage and a
// bounded disk cache, so that a seller logs in once.
//
// One process at a time writes the folder: the first to open it holds a lock file. A
// process that finds it held browses off the record, with the cookies of the snapshot
// that the holder keeps beside the profile (taken again whenever the holder rewrites
// it); the cookies it gets meanwhile (a login, an
// import) it leaves in the folder's import box, which the holder takes in at once or at
// its next start. So nothing is written twice at once and no login is lost.
class BrowserProfile final : public LoginStore {
    Q_OBJECT
public:
    // Opens the profile in the folder; must be made after the application object.
    explicit BrowserProfile(const QString& folder = defaultFolder(), QObject* parent = nullptr);
    ~BrowserProfile() override;

    // $XDG_DATA_HOME/pixtrawl/browser (~/.local/share/pixtrawl/browser without it).
    static QString defaultFolder();

    QWebEngineProfile* engineProfile() const { return m_profile.get(); }
    // Whether this process writes the folder; false when another one held it.
    bool holdsFolder() const { return m_holdsFolder; }
    bool loggedIn(LoginSite site) const override;

    // Sets the cookies in the profile (and, in a process that does not hold it, in the
    // import box); then, from the event loop, calls done with how many the engine did
    // not take within the limit (0 when it took them all, and those of the snapshot).
    // With no cookies, it waits only for the snapshot's.
    void importCookies(const std::vector<NetscapeCookie>& cookies, std::chrono::milliseconds limit, QObject* receiver,
                       std::function<void(int refused)> done) override;
    // Forgets every login: the cookies now, the cache and the pages' storage at the
    // next start (the engine has them open until then).
    void clearLogins() override;

    // The cookies the profile holds now, as the engine has reported them.
    std::vector<NetscapeCookie> cookies() const;

private:
    struct PendingImport {
        std::set<std::string> awaited;
        QPointer<QObject> receiver;
        std::function<void(int)> done;
        QTimer* limit;
    };

    QString sidePath(const QString& name) const;
    void openHeld();
    void openSnapshot();
    // Sets the cookies of the holder's snapshot that this process does not have, and
    // drops those the holder has dropped since the last one.
    void takeSnapshot();
    void setCookies(const std::vector<NetscapeCookie>& cookies);
    void cookieAdded(const QNetworkCookie& cookie);
    void cookieRemoved(const QNetworkCookie& cookie);
    void writeSnapshot();
    // The holder takes in what the import box holds, and empties it.
    void takeImports();
    // A process that does not hold the folder leaves cookies for the holder.
    // was: what the holder's snapshot held of those cookies when this process got them.
    void leaveForHolder(const std::vector<NetscapeCookie>& cookies, const std::vector<NetscapeCookie>& was);
    // The holder's cookies as they stand: the engine's, and the last snapshot's for
    // those the engine has not told yet.
    std::map<std::string, NetscapeCookie> heldCookies() const;
    void endImport(std::size_t import);

    QString m_folder;
    QLockFile m_lock;
    bool m_holdsFolder = false;
    std::unique_ptr<QWebEngineProfile> m_profile;
    std::map<std::string, NetscapeCookie> m_cookies;
    // Cookies (key and value) that the holder has: given by its snapshot, or left for
    // it by this process. They are not given to it again.
    std::set<std::string> m_holderHas;
    // The holder's snapshot as last taken: its text, and its cookies by key.
    bool m_snapshotTaken = false;
    QByteArray m_snapshotText;
    std::map<std::string, NetscapeCookie> m_snapshot;
    // The snapshot's cookies that the engine has not reported yet: an import waits
    // for them too, so that the first page has them.
    std::set<std::string> m_snapshotUnconfirmed;
    QTimer m_snapshotTimer;
    QFileSystemWatcher m_importWatch;
    QFileSystemWatcher m_snapshotWatch;
    std::map<std::size_t, PendingImport> m_imports;
    std::size_t m_lastImport = 0;
    int m_leftForHolder = 0;
};

} // namespace pixtrawl

#include "BrowserProfile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkCookie>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

#include <optional>
#include <stdexcept>

namespace pixtrawl {

namespace {

constexpr qint64 CacheBytes = 256LL * 1024 * 1024;
// What the engine keeps of the pages' own storage, cleared at the start after a
// clearing: the engine must not have them open then.
const char* const StorageFolders[] = {"Local Storage",  "Session Storage", "IndexedDB",
                                      "Service Worker", "databases",       "cache"};

std::string Utf8(const QString& text) { return text.toStdString(); }
std::string Bytes(const QByteArray& bytes) { return {bytes.constData(), static_cast<std::size_t>(bytes.size())}; }

std::string KeyOf(std::string_view domain, std::string_view path, std::string_view name)
{
    if (domain.starts_with('.'))
        domain.remove_prefix(1);
    return std::string(name) + '\t' + std::string(domain) + '\t' + std::string(path);
}

std::string KeyOf(const NetscapeCookie& cookie) { return KeyOf(cookie.domain, cookie.path, cookie.name); }

NetscapeCookie NetscapeOf(const QNetworkCookie& cookie)
{
    NetscapeCookie out;
    out.domain = Utf8(cookie.domain());
    out.includeSubdomains = out.domain.starts_with('.');
    out.path = cookie.path().isEmpty() ? "/" : Utf8(cookie.path());
    out.secure = cookie.isSecure();
    out.httpOnly = cookie.isHttpOnly();
    out.expires = cookie.isSessionCookie() ? 0 : cookie.expirationDate().toSecsSinceEpoch();
    out.name = Bytes(cookie.name());
    out.value = Bytes(cookie.value());
    return out;
}

// The cookie and the address it is set for, as if that address had sent it.
std::pair<QNetworkCookie, QUrl> EngineCookieOf(const NetscapeCookie& cookie)
{
    QNetworkCookie out(QByteArray::fromStdString(cookie.name), QByteArray::fromStdString(cookie.value));
    std::string host = cookie.domain;
    if (host.starts_with('.'))
        host.erase(0, 1);
    if (cookie.includeSubdomains)
        out.setDomain(QString::fromStdString("." + host));
    out.setPath(QString::fromStdString(cookie.path));
    out.setSecure(cookie.secure);
    out.setHttpOnly(cookie.httpOnly);
    if (cookie.expires != 0)
        out.setExpirationDate(QDateTime::fromSecsSinceEpoch(cookie.expires));
    const QUrl origin(QString::fromStdString((cookie.secure ? "https://" : "http://") + host + cookie.path));
    return {out, origin};
}

void WriteAtomically(const QString& path, const std::string& text)
{
    QSaveFile file(path);
    // Private from its first byte: the file holds logins.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) || !file.commit())
        qCritical("pixtrawl: %s: %s", qPrintable(path), qPrintable(file.errorString()));
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::vector<NetscapeCookie> CookiesIn(const QByteArray& text, const QString& path)
{
    try {
        return ReadCookiesTxt(Bytes(text), QDateTime::currentSecsSinceEpoch()).cookies;
    } catch (const std::exception& error) {
        qCritical("pixtrawl: %s: %s", qPrintable(path), error.what());
        return {};
    }
}

std::vector<NetscapeCookie> CookiesInFile(const QString& path) { return CookiesIn(FileBytes(path), path); }

std::map<std::string, NetscapeCookie> ByKey(std::vector<NetscapeCookie> cookies)
{
    std::map<std::string, NetscapeCookie> byKey;
    for (NetscapeCookie& cookie : cookies)
        byKey[KeyOf(cookie)] = std::move(cookie);
    return byKey;
}

std::optional<std::string> ValueOf(const std::map<std::string, NetscapeCookie>& cookies, const std::string& key)
{
    const auto found = cookies.find(key);
    return found == cookies.end() ? std::nullopt : std::optional<std::string>(found->second.value);
}

} // namespace

BrowserProfile::BrowserProfile(const QString& folder, QObject* parent)
    : LoginStore(parent), m_folder(folder), m_lock(folder + QStringLiteral("/pixtrawl.lock"))
{
    if (!QDir().mkpath(m_folder + QStringLiteral("/pixtrawl-imports")))
        throw std::runtime_error("无法建立浏览器资料文件夹：" + Utf8(m_folder));
    // The folder holds the user's logins (the engine's cookie store among them): only
    // its owner may enter it, whatever the umask made of it.
    if (!QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        qCritical("pixtrawl: %s: cannot make the folder private", qPrintable(m_folder));
    // A lock whose process has ended is taken over.
    m_lock.setStaleLockTime(0);
    m_holdsFolder = m_lock.tryLock(0);
    m_snapshotTimer.setSingleShot(true);
    m_snapshotTimer.setInterval(100);
    connect(&m_snapshotTimer, &QTimer::timeout, this, &BrowserProfile::writeSnapshot);
    if (m_holdsFolder)
        openHeld();
    else
        openSnapshot();
    QWebEngineCookieStore* store = m_profile->cookieStore();
    connect(store, &QWebEngineCookieStore::cookieAdded, this, &BrowserProfile::cookieAdded);
    connect(store, &QWebEngineCookieStore::cookieRemoved, this, &BrowserProfile::cookieRemoved);
    // The engine writes its cookies to disk only now and then, and a process that ends
    // soon after a login would lose it: the snapshot, written at every change, holds
    // them all, and the holder sets them again.
    takeSnapshot();
    if (m_holdsFolder) {
        store->loadAllCookies();
        takeImports();
        m_importWatch.addPath(sidePath(QStringLiteral("pixtrawl-imports")));
        connect(&m_importWatch, &QFileSystemWatcher::directoryChanged, this, &BrowserProfile::takeImports);
    } else {
        // A login the holder gets while this process runs reaches this one's next page.
        // The holder replaces its snapshot by a rename, which only the folder sees.
        m_snapshotWatch.addPath(m_folder);
        connect(&m_snapshotWatch, &QFileSystemWatcher::directoryChanged, this, &BrowserProfile::takeSnapshot);
    }
}

BrowserProfile::~BrowserProfile()
{
    // What changed last is written now, not lost with the timer.
    if (m_snapshotTimer.isActive())
        writeSnapshot();
    for (auto& [id, import] : m_imports)
        delete import.limit;
}

QString BrowserProfile::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/pixtrawl/browser");
}

QString BrowserProfile::sidePath(const QString& name) const { return m_folder + QLatin1Char('/') + name; }

void BrowserProfile::openHeld()
{
    if (QFile::exists(sidePath(QStringLiteral("pixtrawl-clear-storage")))) {
        for (const char* name : StorageFolders)
            QDir(sidePath(QString::fromLatin1(name))).removeRecursively();
        for (const char* name : {"Cookies", "Cookies-journal"})
            QFile::remove(sidePath(QString::fromLatin1(name)));
        QFile::remove(sidePath(QStringLiteral("pixtrawl-clear-storage")));
    }
    m_profile = std::make_unique<QWebEngineProfile>(QStringLiteral("pixtrawl"));
    m_profile->setPersistentStoragePath(m_folder);
    m_profile->setCachePath(m_folder + QStringLiteral("/cache"));
    m_profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    m_profile->setHttpCacheMaximumSize(static_cast<int>(CacheBytes));
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
}

void BrowserProfile::openSnapshot()
{
    // Off the record: this process writes nothing of the engine's into the folder.
    m_profile = std::make_unique<QWebEngineProfile>();
}

void BrowserProfile::takeSnapshot()
{
    const QString path = sidePath(QStringLiteral("pixtrawl-cookies.txt"));
    const QByteArray text = FileBytes(path);
    if (m_snapshotTaken && text == m_snapshotText)
        return;
    m_snapshotTaken = true;
    m_snapshotText = text;
    std::map<std::string, NetscapeCookie> snapshot = ByKey(CookiesIn(text, path));
    std::vector<NetscapeCookie> changed;
    for (const auto& [key, cookie] : snapshot) {
        m_holderHas.insert(key + '\t' + cookie.value);
        const auto held = m_cookies.find(key);
        if (held != m_cookies.end() && held->second.value == cookie.value)
            continue;
        m_snapshotUnconfirmed.insert(key);
        changed.push_back(cookie);
    }
    // What the holder has dropped since (a logout, a clearing) goes here too, unless
    // this process has got it anew itself.
    for (const auto& [key, cookie] : m_snapshot) {
        const auto held = m_cookies.find(key);
        if (!snapshot.contains(key) && held != m_cookies.end() && held->second.value == cookie.value) {
            const auto [engineCookie, origin] = EngineCookieOf(cookie);
            m_profile->cookieStore()->deleteCookie(engineCookie, origin);
        }
    }
    m_snapshot = std::move(snapshot);
    setCookies(changed);
}

std::map<std::string, NetscapeCookie> BrowserProfile::heldCookies() const
{
    // The engine tells its cookies only after a while (at the start): the snapshot
    // written last stands for those it has not told yet.
    std::map<std::string, NetscapeCookie> held = ByKey(CookiesInFile(sidePath(QStringLiteral("pixtrawl-cookies.txt"))));
    for (const auto& [key, cookie] : m_cookies)
        held[key] = cookie;
    return held;
}

bool BrowserProfile::loggedIn(LoginSite site) const
{
    for (const auto& [key, cookie] : m_cookies) {
        if (LoginSiteOfCookie(cookie.domain, cookie.name, cookie.value) == site)
            return true;
    }
    return false;
}

std::vector<NetscapeCookie> BrowserProfile::cookies() const
{
    std::vector<NetscapeCookie> all;
    for (const auto& [key, cookie] : m_cookies)
        all.push_back(cookie);
    return all;
}

void BrowserProfile::setCookies(const std::vector<NetscapeCookie>& cookies)
{
    for (const NetscapeCookie& cookie : cookies) {
        const auto [engineCookie, origin] = EngineCookieOf(cookie);
        m_profile->cookieStore()->setCookie(engineCookie, origin);
    }
}

void BrowserProfile::importCookies(const std::vector<NetscapeCookie>& cookies, std::chrono::milliseconds limit,
                                   QObject* receiver, std::function<void(int refused)> done)
{
    const std::size_t id = ++m_lastImport;
    PendingImport& import = m_imports[id];
    import.awaited = m_snapshotUnconfirmed;
    for (const NetscapeCookie& cookie : cookies)
        import.awaited.insert(KeyOf(cookie));
    import.receiver = receiver;
    import.done = std::move(done);
    import.limit = new QTimer;
    import.limit->setSingleShot(true);
    connect(import.limit, &QTimer::timeout, this, [this, id] { endImport(id); });
    import.limit->start(limit);
    // A process that does not hold the folder leaves them for the holder once the
    // engine has taken them, with whatever else it gets.
    setCookies(cookies);
    if (import.awaited.empty())
        endImport(id);
}

void BrowserProfile::endImport(std::size_t id)
{
    const auto found = m_imports.find(id);
    if (found == m_imports.end())
        return;
    PendingImport import = std::move(found->second);
    m_imports.erase(found);
    import.limit->deleteLater();
    const int refused = static_cast<int>(import.awaited.size());
    if (!import.receiver)
        return;
    QMetaObject::invokeMethod(
        import.receiver, [done = std::move(import.done), refused] { done(refused); }, Qt::QueuedConnection);
}

void BrowserProfile::cookieAdded(const QNetworkCookie& engineCookie)
{
    const NetscapeCookie cookie = NetscapeOf(engineCookie);
    const std::string key = KeyOf(cookie);
    m_cookies[key] = cookie;
    m_snapshotUnconfirmed.erase(key);
    std::vector<std::size_t> settled;
    for (auto& [id, import] : m_imports) {
        import.awaited.erase(key);
        if (import.awaited.empty())
            settled.push_back(id);
    }
    for (std::size_t id : settled)
        endImport(id);
    if (m_holdsFolder || !m_holderHas.contains(key + '\t' + cookie.value))
        m_snapshotTimer.start();
    emit loginChanged();
}

void BrowserProfile::cookieRemoved(const QNetworkCookie& engineCookie)
{
    const NetscapeCookie cookie = NetscapeOf(engineCookie);
    if (m_cookies.erase(KeyOf(cookie)) == 0)
        return;
    if (m_holdsFolder)
        m_snapshotTimer.start();
    emit loginChanged();
}

void BrowserProfile::writeSnapshot()
{
    m_snapshotTimer.stop();
    if (!m_holdsFolder) {
        // What this process got that the holder does not have goes to the holder, once:
        // given again later, an old value would replace what the holder has got since.
        std::vector<NetscapeCookie> news;
        std::vector<NetscapeCookie> was;
        for (const auto& [key, cookie] : m_cookies) {
            if (!m_holderHas.insert(key + '\t' + cookie.value).second)
                continue;
            news.push_back(cookie);
            if (const auto known = m_snapshot.find(key); known != m_snapshot.end())
                was.push_back(known->second);
        }
        leaveForHolder(news, was);
        return;
    }
    const QString path = sidePath(QStringLiteral("pixtrawl-cookies.txt"));
    WriteAtomically(path, WriteCookiesTxt(cookies()));
}

void BrowserProfile::leaveForHolder(const std::vector<NetscapeCookie>& cookies, const std::vector<NetscapeCookie>& was)
{
    if (cookies.empty())
        return;
    // One box file per process and write: the holder takes each whole, by renaming it.
    // Beside it, written first, what the holder's snapshot held of those cookies when
    // this process got them.
    const QString stem = sidePath(
        QStringLiteral("pixtrawl-imports/%1-%2").arg(QCoreApplication::applicationPid()).arg(++m_leftForHolder));
    WriteAtomically(stem + QStringLiteral(".was"), WriteCookiesTxt(was));
    WriteAtomically(stem + QStringLiteral(".txt"), WriteCookiesTxt(cookies));
}

void BrowserProfile::takeImports()
{
    QDir box(sidePath(QStringLiteral("pixtrawl-imports")));
    for (const QString& name : box.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        const QString taken = box.filePath(name + QStringLiteral(".taken"));
        if (!QFile::rename(box.filePath(name), taken))
            continue;
        const QString wasPath = box.filePath(QFileInfo(name).completeBaseName() + QStringLiteral(".was"));
        const std::map<std::string, NetscapeCookie> was = ByKey(CookiesInFile(wasPath));
        // A cookie the holder has changed since the other process saw it stays as the
        // holder has it: a login made here outlives the visitor value got there before.
        const std::map<std::string, NetscapeCookie> held = heldCookies();
        std::vector<NetscapeCookie> accepted;
        for (NetscapeCookie& cookie : CookiesInFile(taken)) {
            const std::string key = KeyOf(cookie);
            if (ValueOf(held, key) == ValueOf(was, key))
                accepted.push_back(std::move(cookie));
        }
        setCookies(accepted);
        QFile::remove(taken);
        QFile::remove(wasPath);
    }
}

void BrowserProfile::clearLogins()
{
    // The engine's own clearing of its cache holds up the loads after it: the cache
    // goes at the next start, with the pages' storage.
    m_profile->cookieStore()->deleteAllCookies();
    m_profile->clearAllVisitedLinks();
    m_cookies.clear();
    m_holderHas.clear();
    if (m_holdsFolder) {
        QFile flag(sidePath(QStringLiteral("pixtrawl-clear-storage")));
        if (!flag.open(QIODevice::WriteOnly))
            qCritical("pixtrawl: %s: %s", qPrintable(flag.fileName()), qPrintable(flag.errorString()));
        writeSnapshot();
    }
    emit loginChanged();
}

} // namespace pixtrawl

/*
 * Keeps a bounded, least-recently-used set of fetched pictures in a run folder under the base
 * folder. The constructor opens the base, sweeps folders left by dead runs, makes a run folder
 * with a fresh name, and creates a marker in it, locked where locks work; any failure sets m_error
 * and leaves m_folderFd invalid. m_entries maps keys to files, and each entry holds an iterator
 * into m_uses, which lists keys most recently used first; touch moves a key to the front, and drop
 * removes the file, its bytes, its list node and its entry together. m_mutex guards all of this
 * entry state.
 */
#include "grid/PictureCache.h"

#include "download/FolderSweep.h"
#include "download/LockedFile.h"
#include "download/PartFile.h"
#include "download/PictureSignature.h"
#include "download/DownloadTexts.h"
#include "download/PictureSaver.h"
#include "extract/OriginalAddress.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace pixtrawl {
namespace {

// "run-PID-XXXXXX": the process's id says whose it was, for a person looking.
std::string FreshRunName()
{
    // sizeof counts the terminating NUL, so the draw is bounded by sizeof minus one and the NUL is
    // never picked.
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string name = std::string(PictureCache::RunPrefix) + std::to_string(::getpid()) + "-";
    for (int i = 0; i < 6; ++i)
        name.push_back(Letters[QRandomGenerator::global()->bounded(static_cast<int>(sizeof Letters - 1))]);
    return name;
}

// The whole of a file in the open folder; empty when it cannot be read.
QByteArray ReadFileIn(int folderFd, const std::string& name)
{
    // O_NOFOLLOW refuses a link as the file itself; an invalid handle ends the loop at once and
    // leaves the array empty.
    const FileDescriptor file(::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    QByteArray bytes;
    char buffer[64 * 1024];
    // A read of 0 is end of file; EINTR is retried, and any other error throws away what has been
    // read.
    for (ssize_t got = 0; file.valid() && (got = ::read(file.get(), buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return {};
        bytes.append(buffer, got);
    }
    return bytes;
}

} // namespace

PictureCache::PictureCache(const QString& baseFolder, std::int64_t boundBytes) : m_boundBytes(boundBytes)
{
    const QString base =
        baseFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::CacheLocation) : baseFolder;
    const QString notMade = QStringLiteral("无法创建缓存文件夹：");
    if (base.isEmpty() || !QDir().mkpath(base)) {
        m_error = notMade + base;
        return;
    }
    // The base may be a link the user made; the folders in it are never followed.
    m_baseFd.reset(::open(QFile::encodeName(base).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!m_baseFd.valid()) {
        m_error = notMade + base + QStringLiteral("（%1）").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    RemoveDeadRunFolders(m_baseFd.get(), RunPrefix, MarkerName);
    // Up to 100 names are tried. Only EEXIST, a name already taken, leads to another one; any
    // other mkdirat error stops the loop, and its errno is kept for the message.
    for (int attempt = 0; attempt < 100 && !m_folderFd.valid(); ++attempt) {
        m_name = FreshRunName();
        if (::mkdirat(m_baseFd.get(), m_name.c_str(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            break;
        }
        // If this openat fails, the loop goes on with a fresh name.
        m_folderFd.reset(::openat(m_baseFd.get(), m_name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    // errno here comes from the last mkdirat or openat; CreateLockedFile overwrites the copy
    // through its error argument.
    int error = errno;
    if (m_folderFd.valid())
        m_marker = CreateLockedFile(m_folderFd.get(), MarkerName, error);
    // Without working locks the marker is there all the same: the sweep then goes by age.
    if (!m_marker.valid() && m_folderFd.valid() && LocksUnsupported(error))
        m_marker.reset(
            ::openat(m_folderFd.get(), MarkerName, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    // Every failure after the base was opened ends here: a folder already made is removed, and
    // m_folderFd is reset, so folderFd() gives -1.
    if (!m_marker.valid()) {
        m_error = notMade + base + QStringLiteral("（%1）").arg(QString::fromLocal8Bit(std::strerror(error)));
        if (m_folderFd.valid())
            RemoveTree(m_baseFd.get(), m_name);
        m_folderFd.reset();
        return;
    }
    // m_path is set only here, after every step has succeeded, so folder() is empty whenever
    // construction failed.
    m_path = QDir(base).filePath(QString::fromStdString(m_name));
}

// The folder goes with the cache, marker and all; the lock goes last.
PictureCache::~PictureCache()
{
    // The folder's handle is closed before its tree goes; the marker's handle closes only after
    // this body, with the members.
    if (m_folderFd.valid()) {
        m_folderFd.reset();
        RemoveTree(m_baseFd.get(), m_name);
    }
}

QString PictureCache::folder() const { return m_path; }

std::string PictureCache::keyOf(const std::string& address, PictureChoice choice)
{
    // The original gets a key of its own only when OriginalAddress changes the address; an address
    // that is already original shares one entry for both choices.
    if (choice == PictureChoice::OriginalFirst && OriginalAddress(address) != address)
        return "original " + address;
    return address;
}

std::string PictureCache::freshFileName()
{
    const std::lock_guard lock(m_mutex);
    // The names are a counter, "0", "1" and so on, drawn under the mutex, so parallel fetches in
    // one run never get the same name.
    return std::to_string(m_nextName++);
}

void PictureCache::add(const std::string& key, const std::string& fileName, bool fellBack)
{
    // The size is taken from the entry itself and not through a link; a file that cannot be
    // stat'ed is not added.
    struct stat status {};
    if (::fstatat(m_folderFd.get(), fileName.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    const std::lock_guard lock(m_mutex);
    // A key added again loses its old entry and file first, so its bytes are not counted twice.
    if (const auto known = m_entries.find(key); known != m_entries.end())
        drop(known);
    m_uses.push_front(key);
    m_entries.emplace(key, Entry{fileName, status.st_size, fellBack, m_uses.begin()});
    m_usedBytes += status.st_size;
    // Eviction starts at the back of m_uses, the least recently used key. The new entry itself
    // goes when it alone passes the bound, for example a 2 GiB picture under the 1 GiB default.
    while (m_usedBytes > m_boundBytes && !m_uses.empty())
        drop(m_entries.find(m_uses.back()));
}

QString PictureCache::pathOf(const std::string& key)
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_entries.find(key);
    if (found == m_entries.end())
        return {};
    // A lookup counts as a use and moves the key to the front.
    touch(found);
    return m_path + QLatin1Char('/') + QString::fromStdString(found->second.fileName);
}

TakenPicture PictureCache::copyTo(const std::string& key, int folderFd, const std::string& plannedName,
                                  const PictureSaving& saving)
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_entries.find(key);
    if (found == m_entries.end())
        return {};
    // Read through the folder's handle: a file swapped for a link is not followed.
    const QByteArray bytes = ReadFileIn(m_folderFd.get(), found->second.fileName);
    const std::string_view body(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const bool whole =
        IsWholePicture(static_cast<std::int64_t>(body.size()), [body](std::int64_t offset, std::size_t length) {
            return offset >= static_cast<std::int64_t>(body.size())
                       ? std::string()
                       : std::string(body.substr(static_cast<std::size_t>(offset), length));
        });
    // Changed or gone since it came: fetched again.
    if (!whole) {
        drop(found);
        return {};
    }
    PartFile copy(folderFd, plannedName);
    if (copy.openError() || !copy.write(body))
        return {};
    DownloadOutcome saved = SaveArrivedPicture(copy, static_cast<std::int64_t>(body.size()), saving);
    // A copy that could not be written is fetched instead; a picture that cannot be
    // converted fails as its fetch would.
    if (!saved.saved() && saved.reason.starts_with(ReasonCannotWrite))
        return {};
    touch(found);
    return {found->second.fellBack ? KnownPicture::FellBack : KnownPicture::AsAsked, std::move(saved)};
}

std::int64_t PictureCache::usedBytes() const
{
    const std::lock_guard lock(m_mutex);
    return m_usedBytes;
}

// splice moves the node within the same list, so the iterator stored in each Entry stays valid.
void PictureCache::touch(Entries::iterator entry) { m_uses.splice(m_uses.begin(), m_uses, entry->second.use); }

void PictureCache::drop(Entries::iterator entry)
{
    ::unlinkat(m_folderFd.get(), entry->second.fileName.c_str(), 0);
    m_usedBytes -= entry->second.bytes;
    m_uses.erase(entry->second.use);
    m_entries.erase(entry);
}

} // namespace pixtrawl

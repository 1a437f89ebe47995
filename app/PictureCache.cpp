/*
 * Keeps fetched pictures in a private run folder under the cache location, found by key and
 * bounded by a byte total with least-recently-used eviction. m_entries maps each key to its file
 * name, size, fallback flag and an iterator into m_uses, which orders keys from most to least
 * recently used. m_usedBytes sums the recorded sizes. add and drop stat and remove files through
 * the folder descriptor. add, pathOf, copyTo, usedBytes and freshFileName take m_mutex, and touch
 * and drop are only called with it held.
 */
#include "PictureCache.h"

#include "download/PartFile.h"
#include "download/PictureSignature.h"
#include "download/DownloadTexts.h"
#include "download/PictureSaver.h"
#include "extract/OriginalAddress.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>

namespace pixtrawl {
namespace {

const QString RunPrefix = QStringLiteral("run-");

// A run folder is "run-PID-XXXXXX": one whose process is gone was left by a crash.
void RemoveAbandonedRuns(const QString& base)
{
    // Only folders matching "run-*" are looked at; other entries in the base folder are left
    // alone.
    const QStringList runs = QDir(base).entryList({RunPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& run : runs) {
        bool number = false;
        // For "run-4711-ab12cd" the second dash-separated field gives 4711; a non-numeric field
        // leaves number false, and that folder is kept.
        const qint64 pid = run.section(QLatin1Char('-'), 1, 1).toLongLong(&number);
        // Signal 0 only tests whether the process exists. Removal needs ESRCH, so a folder whose
        // process is alive but not ours (EPERM) stays.
        if (number && pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            QDir(base + QLatin1Char('/') + run).removeRecursively();
    }
}

} // namespace

PictureCache::PictureCache(const QString& baseFolder, std::int64_t boundBytes) : m_boundBytes(boundBytes)
{
    const QString base =
        baseFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::CacheLocation) : baseFolder;
    if (base.isEmpty() || !QDir().mkpath(base)) {
        m_error = QStringLiteral("无法创建缓存文件夹：") + base;
        return;
    }
    RemoveAbandonedRuns(base);
    // QTemporaryDir fills in the six X's, so two runs that happen to share a PID still get
    // separate folders.
    m_folder = std::make_unique<QTemporaryDir>(base + QLatin1Char('/') + RunPrefix +
                                               QString::number(QCoreApplication::applicationPid()) +
                                               QStringLiteral("-XXXXXX"));
    if (!m_folder->isValid()) {
        m_error = QStringLiteral("无法创建缓存文件夹：") + m_folder->errorString();
        m_folder.reset();
        return;
    }
    // If this open fails, m_error is set but m_folder stays, so folder() still returns its path.
    m_folderFd.reset(::open(QFile::encodeName(m_folder->path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!m_folderFd.valid())
        m_error = QStringLiteral("无法打开缓存文件夹：") + m_folder->path();
}

// The folder goes with its QTemporaryDir, once the descriptor is closed.
PictureCache::~PictureCache() { m_folderFd.reset(); }

QString PictureCache::folder() const { return m_folder ? m_folder->path() : QString(); }

std::string PictureCache::keyOf(const std::string& address, PictureChoice choice)
{
    // Both choices share one entry when the original address equals the written one; otherwise the
    // "original " prefix keeps them apart.
    if (choice == PictureChoice::OriginalFirst && OriginalAddress(address) != address)
        return "original " + address;
    return address;
}

std::string PictureCache::freshFileName()
{
    const std::lock_guard lock(m_mutex);
    // Names run "0", "1", "2" and so on, and none repeats within one cache.
    return std::to_string(m_nextName++);
}

void PictureCache::add(const std::string& key, const std::string& fileName, bool fellBack)
{
    struct stat status {};
    // The size is taken without following a link, outside the lock. A file that is not there is
    // never recorded.
    if (::fstatat(m_folderFd.get(), fileName.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    const std::lock_guard lock(m_mutex);
    // Replacing a key first deletes its old file and subtracts its bytes.
    if (const auto known = m_entries.find(key); known != m_entries.end())
        drop(known);
    m_uses.push_front(key);
    m_entries.emplace(key, Entry{fileName, status.st_size, fellBack, m_uses.begin()});
    m_usedBytes += status.st_size;
    // Evicts from the back. With a bound of 100 holding 60 and then 30, adding 50 gives 140 and
    // drops the 60, leaving 80. A single file over the bound evicts everything, itself included.
    while (m_usedBytes > m_boundBytes && !m_uses.empty())
        drop(m_entries.find(m_uses.back()));
}

QString PictureCache::pathOf(const std::string& key)
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_entries.find(key);
    if (found == m_entries.end())
        return {};
    touch(found);
    return m_folder->filePath(QString::fromStdString(found->second.fileName));
}

TakenPicture PictureCache::copyTo(const std::string& key, int folderFd, const std::string& plannedName,
                                  const PictureSaving& saving)
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_entries.find(key);
    if (found == m_entries.end())
        return {};
    QFile file(m_folder->filePath(QString::fromStdString(found->second.fileName)));
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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
    // The lock is still held here, so other cache calls wait for the copy and the save.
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

// splice moves the list node without invalidating the iterator stored in the entry.
void PictureCache::touch(Entries::iterator entry) { m_uses.splice(m_uses.begin(), m_uses, entry->second.use); }

// The fields are read before the entry is erased. A failed unlink is not checked, and the entry is
// forgotten anyway.
void PictureCache::drop(Entries::iterator entry)
{
    ::unlinkat(m_folderFd.get(), entry->second.fileName.c_str(), 0);
    m_usedBytes -= entry->second.bytes;
    m_uses.erase(entry->second.use);
    m_entries.erase(entry);
}

} // namespace pixtrawl

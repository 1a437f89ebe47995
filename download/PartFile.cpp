#include "PartFile.h"

#include "LockedFile.h"
#include "RunFolder.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace pixtrawl {
namespace {

std::string ErrnoText(int error) { return std::strerror(error); }

constexpr std::string_view PartSuffix = ".part";

// The process id in a part file's name ".NAME.PID-COUNTER.part", or 0 when the name
// is not one of a part file.
pid_t PartFileOwner(std::string_view name)
{
    if (name.size() <= PartSuffix.size() + 1 || name.front() != '.' ||
        name.substr(name.size() - PartSuffix.size()) != PartSuffix)
        return 0;
    name.remove_suffix(PartSuffix.size());
    const std::size_t dot = name.rfind('.');
    const std::size_t dash = name.rfind('-');
    if (dot == 0 || dot == std::string_view::npos || dash == std::string_view::npos || dash < dot + 2 ||
        dash + 1 == name.size())
        return 0;
    const std::string_view pid = name.substr(dot + 1, dash - dot - 1);
    const std::string_view counter = name.substr(dash + 1);
    auto digits = [](std::string_view text) {
        return text.size() <= 9 && text.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (!digits(pid) || !digits(counter))
        return 0;
    return static_cast<pid_t>(std::stol(std::string(pid)));
}

// Whether a process holds the file's lock, as the maker of a run marker does until the
// marker has its name.
bool HeldByItsMaker(int folderFd, const char* name)
{
    const FileDescriptor file(::openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    return file.valid() && TryLock(file.get()) == LockTry::Held;
}

// Whether the part file may still be written. A marker in the making is made before it
// is locked, so its maker may not hold its lock yet: while that process runs it stays
// (another run's claim passes through this run's folder). Every other part file in a
// held folder is this process's or a killed run's.
bool MayBeInTheMaking(int folderFd, const char* name, pid_t owner)
{
    if (owner == ::getpid() || HeldByItsMaker(folderFd, name))
        return true;
    return RunFolder::isMarkerInTheMaking(name) && !(::kill(owner, 0) != 0 && errno == ESRCH);
}

} // namespace

bool PartFile::isPartFileName(std::string_view name) { return PartFileOwner(name) > 0; }

std::string PartFile::freshName(std::string_view targetName)
{
    static std::atomic<unsigned> counter{0};
    return "." + std::string(targetName) + "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) +
           std::string(PartSuffix);
}

void PartFile::removeStale(int folderFd, int levelsBelow)
{
    // The listing gets a descriptor of its own: closedir closes it.
    const int listed = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0)
        return;
    DIR* dir = ::fdopendir(listed);
    if (!dir) {
        ::close(listed);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        const pid_t owner = PartFileOwner(name);
        if (owner > 0 && !MayBeInTheMaking(folderFd, entry->d_name, owner)) {
            ::unlinkat(folderFd, entry->d_name, 0);
            continue;
        }
        if (levelsBelow == 0 || name == "." || name == ".." || (entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN))
            continue;
        // A link is never followed: its target is not this folder's.
        const FileDescriptor below(::openat(folderFd, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        // A folder inside that another run holds (a day folder of download --to in the
        // folder of package --folder) is that run's: its part files are being written.
        if (below.valid() && !HeldByItsMaker(below.get(), RunFolder::MarkerName))
            removeStale(below.get(), levelsBelow - 1);
    }
    ::closedir(dir);
}

PartFile::PartFile(int folderFd, std::string targetName) : m_folderFd(folderFd), m_targetName(std::move(targetName))
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_name = freshName(m_targetName);
        // O_EXCL: never write into a file, or through a link, that someone else placed there.
        m_file.reset(::openat(m_folderFd, m_name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (m_file.valid() || errno != EEXIST)
            break;
    }
    if (!m_file.valid()) {
        m_openError = ErrnoText(errno);
        m_name.clear();
    }
}

PartFile::~PartFile() { discard(); }

bool PartFile::write(std::string_view bytes)
{
    if (!m_file.valid())
        return false;
    while (!bytes.empty()) {
        const ssize_t written = ::write(m_file.get(), bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            m_writeError = ErrnoText(errno);
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string PartFile::readAt(std::int64_t offset, std::size_t length) const
{
    std::string bytes(length, '\0');
    std::size_t got = 0;
    while (m_file.valid() && got < length) {
        const ssize_t read = ::pread(m_file.get(), bytes.data() + got, length - got, static_cast<off_t>(offset) + got);
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            break;
        got += static_cast<std::size_t>(read);
    }
    bytes.resize(got);
    return bytes;
}

std::optional<std::string> PartFile::commitAs(const std::string& targetName)
{
    m_targetName = targetName;
    return commit();
}

std::optional<std::string> PartFile::commit()
{
    if (!m_file.valid())
        return m_openError.value_or(m_writeError);
    // close reports delayed write errors (network file systems, quotas).
    if (m_file.close() != 0) {
        const std::string reason = ErrnoText(errno);
        discard();
        return reason;
    }
    // A link placed under the target name is replaced, not followed.
    if (::renameat(m_folderFd, m_name.c_str(), m_folderFd, m_targetName.c_str()) != 0) {
        const std::string reason = ErrnoText(errno);
        discard();
        return reason;
    }
    m_name.clear();
    return std::nullopt;
}

void PartFile::discard()
{
    m_file.reset();
    if (!m_name.empty()) {
        ::unlinkat(m_folderFd, m_name.c_str(), 0);
        m_name.clear();
    }
}

} // namespace pixtrawl

namespace pixtrawl {

std::optional<std::string> CopyBetweenFolders(int fromFolderFd, const std::string& from, int toFolderFd,
                                              const std::string& to)
{
    const FileDescriptor source(::openat(fromFolderFd, from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!source.valid())
        return ErrnoText(errno);
    PartFile copy(toFolderFd, to);
    if (copy.openError())
        return copy.openError();
    std::string buffer(64 * 1024, '\0');
    for (;;) {
        const ssize_t got = ::read(source.get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return ErrnoText(errno);
        if (got == 0)
            break;
        if (!copy.write(std::string_view(buffer.data(), static_cast<std::size_t>(got))))
            return copy.writeError();
    }
    return copy.commit();
}

} // namespace pixtrawl

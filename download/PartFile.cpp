#include "PartFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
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

} // namespace

void PartFile::RemoveStale(const std::string& folder)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t owner = PartFileOwner(entry->d_name);
        // Only a process that is known to be gone: a process of another user answers EPERM.
        if (owner > 0 && ::kill(owner, 0) != 0 && errno == ESRCH)
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

PartFile::PartFile(std::string targetPath) : m_targetPath(std::move(targetPath))
{
    static std::atomic<unsigned> counter{0};
    const std::size_t slash = m_targetPath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : m_targetPath.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? m_targetPath : m_targetPath.substr(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_path = folder + "." + name + "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".part";
        // O_EXCL: never write into a file that someone else left or placed there.
        m_fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0 || errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        m_openError = ErrnoText(errno);
        m_path.clear();
    }
}

PartFile::~PartFile() { Discard(); }

bool PartFile::Write(std::string_view bytes)
{
    if (m_fd < 0)
        return false;
    while (!bytes.empty()) {
        const ssize_t written = ::write(m_fd, bytes.data(), bytes.size());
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

std::optional<std::string> PartFile::Commit()
{
    if (m_fd < 0)
        return m_openError.value_or(m_writeError);
    // close reports delayed write errors (network file systems, quotas).
    const int closed = ::close(m_fd);
    m_fd = -1;
    if (closed != 0) {
        const std::string reason = ErrnoText(errno);
        Discard();
        return reason;
    }
    if (std::rename(m_path.c_str(), m_targetPath.c_str()) != 0) {
        const std::string reason = ErrnoText(errno);
        Discard();
        return reason;
    }
    m_path.clear();
    return std::nullopt;
}

void PartFile::Discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_path.empty()) {
        ::unlink(m_path.c_str());
        m_path.clear();
    }
}

} // namespace pixtrawl

/*
 * Runs a program as a child with pipes on its stdin, stdout and stderr. One poll loop feeds the
 * input and collects both outputs, so neither side stalls on a full pipe. An optional alongside
 * callback gets the child's pid on its own thread while the loop runs, and it is joined after the
 * child is reaped. The result holds both outputs, the exit code (-1 when the child did not exit
 * normally) and the terminating signal, if any.
 */
#include "ProcessRunner.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

namespace pixtrawl::test {
namespace {

struct Pipe {
    int read = -1;
    int write = -1;
};

Pipe MakePipe()
{
    int fds[2];
    // O_CLOEXEC keeps these pipe ends out of other programs the process starts. The child's dup2
    // copies on descriptors 0 to 2 do not carry the flag.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    return {fds[0], fds[1]};
}

} // namespace

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args, const std::string& input,
                         const std::map<std::string, std::string>& environment,
                         const std::function<void(int pid)>& alongside)
{
    // Ignoring SIGPIPE makes a write to a child that closed its stdin fail with an error instead
    // of killing the test process.
    std::signal(SIGPIPE, SIG_IGN);
    const Pipe in = MakePipe();
    const Pipe out = MakePipe();
    const Pipe err = MakePipe();

    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::dup2(in.read, STDIN_FILENO);
        ::dup2(out.write, STDOUT_FILENO);
        ::dup2(err.write, STDERR_FILENO);
        // The given variables are set over the inherited environment; all others pass through
        // unchanged.
        for (const auto& [name, value] : environment)
            ::setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(in.read);
    ::close(out.write);
    ::close(err.write);
    std::thread beside;
    if (alongside)
        beside = std::thread([&alongside, pid] { alongside(static_cast<int>(pid)); });

    ProcessResult result;
    std::size_t written = 0;
    int stdinFd = in.write;
    // With no input, stdin is closed at once, so the child sees end of file instead of waiting.
    if (input.empty()) {
        ::close(stdinFd);
        stdinFd = -1;
    }
    bool outOpen = true;
    bool errOpen = true;
    char buffer[65536];
    while (outOpen || errOpen) {
        // poll skips entries with a negative descriptor, which is how closed streams and a closed
        // stdin drop out of the wait.
        pollfd fds[3] = {{out.read, POLLIN, 0}, {err.read, POLLIN, 0}, {stdinFd, POLLOUT, 0}};
        fds[0].fd = outOpen ? out.read : -1;
        fds[1].fd = errOpen ? err.read : -1;
        if (::poll(fds, 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].revents == 0)
                continue;
            // A read of zero, meaning end of file, or an error closes that stream. The loop ends
            // once both outputs are closed.
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
            } else {
                (i == 0 ? outOpen : errOpen) = false;
                ::close(fds[i].fd);
            }
        }
        if (stdinFd >= 0 && fds[2].revents != 0) {
            // Writes at most 64 KiB at a time. An error or hang-up without POLLOUT counts as a
            // failed write and closes stdin.
            const ssize_t n = (fds[2].revents & POLLOUT) ? ::write(stdinFd, input.data() + written,
                                                                   std::min<std::size_t>(input.size() - written, 65536))
                                                         : -1;
            if (n > 0)
                written += static_cast<std::size_t>(n);
            if (n <= 0 || written == input.size()) {
                ::close(stdinFd);
                stdinFd = -1;
            }
        }
    }
    // Closes stdin if the loop ended before all the input was written.
    if (stdinFd >= 0)
        ::close(stdinFd);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (beside.joinable())
        beside.join();
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return result;
}

} // namespace pixtrawl::test

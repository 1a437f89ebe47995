#include "CliApp.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>

#include <unistd.h>

namespace pixtrawl::cli {
namespace {

// The browser engine is big: only the capture needs it, so it lives in a program of
// its own, and the other commands start without loading it.
constexpr const char* CaptureProgram = "pixtrawl-cli-capture";

std::filesystem::path FindCaptureProgram()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        throw std::runtime_error("找不到本程序所在的文件夹：" + error.message());
    const std::filesystem::path folder = self.parent_path();
    // Beside this program in the build, in the private program folder once installed.
    for (const std::filesystem::path& candidate :
         {folder / CaptureProgram, folder / ".." / "libexec" / "pixtrawl" / CaptureProgram}) {
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    throw std::runtime_error(std::string("找不到 ") + CaptureProgram);
}

} // namespace

int RunCapture(const std::vector<std::string>& args, CliStreams io)
{
    const std::filesystem::path program = FindCaptureProgram();
    std::vector<char*> argv;
    std::string name = CaptureProgram;
    argv.push_back(name.data());
    std::vector<std::string> copies = args;
    for (std::string& arg : copies)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    io.out.flush();
    io.err.flush();
    std::cout.flush();
    // The capture program takes over this process: its output, errors and exit
    // status are the command's.
    ::execv(program.c_str(), argv.data());
    throw std::runtime_error(std::string("无法启动 ") + CaptureProgram + "：" + std::strerror(errno));
}

} // namespace pixtrawl::cli

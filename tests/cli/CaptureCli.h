#pragma once

#include "tests/support/ProcessRunner.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace pixtrawl::test {

// The environment pixtrawl-cli runs in as other tools run it: without a display, with
// its browser profile below dataHome (XDG_DATA_HOME).
inline std::map<std::string, std::string> CaptureCliEnvironment(const std::string& dataHome)
{
    std::map<std::string, std::string> environment{{"LC_ALL", "C.UTF-8"},
                                                   {"NO_PROXY", "127.0.0.1"},
                                                   {"no_proxy", "127.0.0.1"},
                                                   {"XDG_DATA_HOME", dataHome},
                                                   // As on a machine without any display.
                                                   {"DISPLAY", ""},
                                                   {"WAYLAND_DISPLAY", ""},
                                                   {"QT_QPA_PLATFORM", ""}};
    // The engine's sandbox refuses to run as root; the tests run as root on CI.
    if (geteuid() == 0)
        environment.emplace("QTWEBENGINE_DISABLE_SANDBOX", "1");
    return environment;
}

// Runs pixtrawl-cli in that environment. capture and package get a short pause between
// their pages unless the arguments name one.
inline ProcessResult RunCaptureCli(std::vector<std::string> args, const std::string& dataHome)
{
    const bool opensPages = !args.empty() && (args.front() == "capture" || args.front() == "package");
    if (opensPages && std::find(args.begin(), args.end(), "--pause") == args.end())
        args.insert(args.begin() + 1, {"--pause", "0.01"});
    return RunProcess(PIXTRAWL_CLI_PATH, args, {}, CaptureCliEnvironment(dataHome));
}

} // namespace pixtrawl::test

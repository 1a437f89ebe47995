#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace pixtrawl::test {

struct ProcessResult {
    int exitCode = -1; // -1 when the process did not exit normally
    int signal = 0;    // the signal that ended it, if one did
    std::string out;
    std::string err;
};

// Runs a program with the given standard input and collects both output streams.
// Extra environment variables are set on top of the test's own environment.
// alongside, when given, runs on a thread of its own with the process id while the
// process runs (to send it a signal, say); it must end by itself.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input = {}, const std::map<std::string, std::string>& environment = {},
                         const std::function<void(int pid)>& alongside = {});

} // namespace pixtrawl::test

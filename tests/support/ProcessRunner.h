#pragma once

#include <map>
#include <string>
#include <vector>

namespace pixtrawl::test {

struct ProcessResult {
    int exitCode = -1; // -1 when the process did not exit normally
    std::string out;
    std::string err;
};

// Runs a program with the given standard input and collects both output streams.
// Extra environment variables are set on top of the test's own environment.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args, const std::string& input = {},
                         const std::map<std::string, std::string>& environment = {});

} // namespace pixtrawl::test

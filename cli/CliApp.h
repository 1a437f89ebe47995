#pragma once

#include <chrono>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pixtrawl {
class CodePage;
struct ParseSettings;
} // namespace pixtrawl

namespace pixtrawl::cli {

class OutputBuffer;

// Exit statuses of pixtrawl-cli.
inline constexpr int ExitOk = 0;
inline constexpr int ExitFailed = 1;
inline constexpr int ExitUsage = 2;

// Bad usage: a one-line message that names the problem, exit status 2.
class UsageError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CliStreams {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
};

// Runs the command line (without the program name) and gives the exit status.
int RunCli(const std::vector<std::string>& args, CliStreams io);

// The subcommands; each throws UsageError on bad usage.
int RunExtract(const std::vector<std::string>& args, CliStreams io);
int RunClean(const std::vector<std::string>& args, CliStreams io);
int RunDownload(const std::vector<std::string>& args, CliStreams io);
// The capture program's first argument when it runs the package command.
inline constexpr std::string_view PackageCommandMarker = "--package-command";
// Hands the process over to the capture program; returns only by throwing.
int RunCapture(const std::vector<std::string>& args, CliStreams io);

// Helpers shared by the subcommands.

// The picture list that the parse gives for the code, each line as read and ending in
// LF.
void WritePictureList(std::string code, const ParseSettings& settings, const CodePage& codePage, OutputBuffer& output);
std::string ReadAll(std::istream& in);
// Writes a UTF-8 message to the terminal's encoding, followed by a line feed.
void WriteMessage(std::ostream& err, std::string_view utf8);
// Takes the value behind the option at args[i] (advancing i) or throws UsageError.
std::string OptionValue(const std::vector<std::string>& args, std::size_t& i);

// A positive number of seconds given to option, fractions allowed; throws UsageError otherwise.
std::chrono::milliseconds ParseSeconds(const std::string& option, const std::string& value);

} // namespace pixtrawl::cli

#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <string_view>

namespace pixtrawl {
class CodePage;
}

namespace pixtrawl::fuzz {

// Stops the run with a message when a property does not hold; libFuzzer keeps the input.
void Require(bool holds, std::string_view property);
// Shows where two texts part, for the message of a failed comparison.
void RequireEqual(std::string_view actual, std::string_view expected, std::string_view property);

// GBK (double-byte) or UTF-8, built once.
const CodePage& PickCodePage(FuzzedDataProvider& data);
// One of the modes' filters, the empty filter, or a short one from the input (no NUL:
// the filter comes from a status bar or a command line, which cannot hold one).
std::string PickHostFilter(FuzzedDataProvider& data);

} // namespace pixtrawl::fuzz

#pragma once

#include <string_view>

namespace pixtrawl {

// The program's name, version and licence, as the build states them.
inline constexpr std::string_view ProgramName = "Pixtrawl";
inline constexpr std::string_view ProgramVersion = PIXTRAWL_VERSION;
inline constexpr std::string_view ProgramLicense = PIXTRAWL_LICENSE;

} // namespace pixtrawl

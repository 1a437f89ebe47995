#pragma once

#include <string_view>

namespace pixtrawl {

// Whether the address would run script in the browser pane instead of loading a
// page: its scheme is "javascript:" in any case, after the leading blanks and
// control characters a browser skips, and with the tabs and line breaks it drops.
bool IsScriptAddress(std::string_view address);

} // namespace pixtrawl

#pragma once

#include <string>
#include <string_view>

namespace pixtrawl {

// An address from a page, as a browser resolves it for a picture or a video: blanks
// at either end dropped, a scheme-relative "//host/…" on https. Gives "" for anything
// that is not then an http(s) address (data:, javascript:, relative paths, empty), since
// the reader does not know the page's own address.
std::string ResolvedAddress(std::string_view address);

// Whether a resolved address names a video file (.mp4, .m3u8, .webm, .mov, .flv).
bool IsVideoAddress(std::string_view address);

} // namespace pixtrawl

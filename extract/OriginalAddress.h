#pragma once

#include <string>
#include <string_view>

namespace pixtrawl {

// The address of the original picture behind a marketplace rendition: the picture
// servers answer an address with a tail behind the real extension
// (".jpg_430x430q90.jpg", ".jpg_.webp", ".400x400.jpg", "?x-oss-process=…") with a
// scaled or re-encoded copy, and the plain address with the original. Takes those
// tails off and drops an x-oss-process query parameter; keeps everything else
// (scheme, host, name, "_!!" part, "~crop~" segment, other query parameters, the
// fragment) as written. An address without a tail is its own original, and so is one
// whose original would be a HEIC file, which the servers do not convert. Works on the
// bytes of any ASCII-compatible code page.
std::string OriginalAddress(std::string_view address);

} // namespace pixtrawl

#pragma once

#include <string>
#include <string_view>

namespace pixtrawl {

// The address that a browser fetches for a typed UTF-8 line, so that the download gets
// the resource that the preview shows: blanks and controls at the ends dropped, tabs
// and line breaks inside dropped, backslashes before the query taken as "/", and
// blanks, controls, non-ASCII bytes and the few characters a browser escapes written
// as %XX in the path, query and fragment. A "%" stays as it is, so an address that is
// already encoded is not encoded twice. Addresses of other schemes are only trimmed.
std::string WebAddress(std::string_view utf8Line);

// The scheme that the address starts with ("http" of "http://h/a.jpg", "file" of
// "file:/etc"), as a browser reads it; empty when it starts with none.
std::string_view SchemeOf(std::string_view address);

// Whether the scheme is http or https, in any case.
bool IsWebScheme(std::string_view scheme);
// Whether the scheme is https, in any case.
bool IsSecureWebScheme(std::string_view scheme);

// The text with its ASCII capitals made small; other bytes as they are.
std::string AsciiLowerCase(std::string_view text);

} // namespace pixtrawl

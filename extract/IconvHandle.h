#pragma once

#include <bit>
#include <iconv.h>
#include <memory>
#include <string>
#include <type_traits>

namespace pixtrawl {

struct IconvCloser {
    void operator()(iconv_t handle) const { iconv_close(handle); }
};
using IconvHandle = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser>;

inline constexpr const char* Utf16Name = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

// Throws CodePageError when iconv does not know one of the names.
IconvHandle OpenIconv(const std::string& to, const std::string& from);

} // namespace pixtrawl

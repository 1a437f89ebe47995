#pragma once

#include <bit>
#include <iconv.h>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace pixtrawl {

struct IconvCloser {
    void operator()(iconv_t handle) const { iconv_close(handle); }
};
using IconvHandle = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser>;

inline constexpr const char* Utf16Name = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

// Throws CodePageError when iconv does not know one of the names.
IconvHandle OpenIconv(const std::string& to, const std::string& from);

// What converting a few bytes alone gave: error is 0 when all of them converted, else
// iconv's errno (EINVAL for a character cut off, EILSEQ for one that cannot be read).
struct ShortConversion {
    int error = 0;
    std::string output;
};
// Converts up to 8 bytes from the converter's first state. Nothing is flushed, so a
// character the converter holds back for what may follow is not in the output.
ShortConversion ConvertAlone(iconv_t handle, std::string_view input);

} // namespace pixtrawl

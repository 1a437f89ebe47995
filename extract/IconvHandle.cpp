/*
 * Opens iconv converters as owning handles and runs single short conversions on them.
 */
#include "IconvHandle.h"

#include "CodePage.h"

#include <algorithm>
#include <cerrno>

namespace pixtrawl {

IconvHandle OpenIconv(const std::string& to, const std::string& from)
{
    iconv_t handle = iconv_open(to.c_str(), from.c_str());
    // The message names whichever side is not UTF-16.
    if (handle == reinterpret_cast<iconv_t>(-1))
        throw CodePageError("未知的代码页：" + (to == Utf16Name ? from : to));
    return IconvHandle(handle);
}

ShortConversion ConvertAlone(iconv_t handle, std::string_view input)
{
    char buffer[8];
    // Bytes past the eighth are ignored.
    const std::size_t size = std::min(input.size(), sizeof(buffer));
    std::copy_n(input.data(), size, buffer);
    char* in = buffer;
    std::size_t inLeft = size;
    char output[32];
    char* out = output;
    std::size_t outLeft = sizeof(output);
    // Resets the converter to its first state, so a handle reused from an earlier call starts
    // clean.
    iconv(handle, nullptr, nullptr, nullptr, nullptr);
    ShortConversion result;
    if (iconv(handle, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1))
        result.error = errno;
    result.output.assign(output, sizeof(output) - outLeft);
    return result;
}

} // namespace pixtrawl

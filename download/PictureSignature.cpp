#include "PictureSignature.h"

#include <array>
#include <cstdint>

namespace pixtrawl {
namespace {

std::uint32_t LittleEndian32(std::string_view bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 4; i-- > 0;)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

std::uint16_t LittleEndian16(std::string_view bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

bool StartsWith(std::string_view bytes, std::string_view prefix, std::size_t at = 0)
{
    return bytes.size() >= at + prefix.size() && bytes.substr(at, prefix.size()) == prefix;
}

// "BM" alone is too weak (a text may begin with it): the info header that follows the
// 14-byte file header has one of a few known sizes.
bool IsBmp(std::string_view bytes)
{
    if (!StartsWith(bytes, "BM") || bytes.size() < 18)
        return false;
    const std::uint32_t infoSize = LittleEndian32(bytes, 14);
    return infoSize == 12 || infoSize == 40 || infoSize == 52 || infoSize == 56 || infoSize == 64 || infoSize == 108 ||
           infoSize == 124;
}

// ISO base media file: a "ftyp" box first, with a picture brand as major brand.
bool IsAvifOrHeif(std::string_view bytes)
{
    if (!StartsWith(bytes, "ftyp", 4) || bytes.size() < 12)
        return false;
    static constexpr std::array<std::string_view, 10> Brands = {"avif", "avis", "heic", "heix", "hevc",
                                                                "hevx", "heim", "heis", "mif1", "msf1"};
    const std::string_view brand = bytes.substr(8, 4);
    for (std::string_view known : Brands) {
        if (brand == known)
            return true;
    }
    return false;
}

// ICO and CUR: reserved 0, type 1 or 2, at least one image.
bool IsIcon(std::string_view bytes)
{
    if (bytes.size() < 6 || LittleEndian16(bytes, 0) != 0)
        return false;
    const std::uint16_t type = LittleEndian16(bytes, 2);
    return (type == 1 || type == 2) && LittleEndian16(bytes, 4) != 0;
}

} // namespace

bool LooksLikePicture(std::string_view bytes)
{
    using namespace std::string_view_literals;
    return StartsWith(bytes, "\xFF\xD8\xFF"sv) || StartsWith(bytes, "\x89PNG\r\n\x1A\n"sv) ||
           StartsWith(bytes, "GIF87a"sv) || StartsWith(bytes, "GIF89a"sv) ||
           (StartsWith(bytes, "RIFF"sv) && StartsWith(bytes, "WEBP"sv, 8)) || IsBmp(bytes) || IsAvifOrHeif(bytes) ||
           IsIcon(bytes);
}

} // namespace pixtrawl

#pragma once

#include <cstddef>
#include <string_view>

namespace pixtrawl {

// How many leading bytes LooksLikePicture needs to decide for every format it knows.
inline constexpr std::size_t PictureSignatureBytes = 32;

// Whether the leading bytes of a body are those of a picture: JPEG, PNG, GIF, WebP,
// BMP, AVIF/HEIF or ICO/CUR. Servers answer error and login pages with status 200, so
// the status alone does not tell that a picture arrived.
bool LooksLikePicture(std::string_view leadingBytes);

} // namespace pixtrawl

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace pixtrawl {

// How many leading bytes LooksLikePicture needs to decide for every format it knows.
inline constexpr std::size_t PictureSignatureBytes = 32;

// Whether the leading bytes of a body are those of a picture: JPEG, PNG, GIF, WebP,
// BMP, AVIF/HEIF or ICO/CUR. Servers answer error and login pages with status 200, so
// the status alone does not tell that a picture arrived.
bool LooksLikePicture(std::string_view leadingBytes);

// The format that a picture's leading bytes name.
enum class PictureFormat { Jpeg, Png, Gif, WebP, Avif, Heic, Bmp, Icon, Unknown };

// JPEG, PNG, GIF, WebP, AVIF (an "avif" or "avis" brand, major or compatible), HEIC (any
// other HEIF brand), BMP, ICO/CUR; Unknown for what LooksLikePicture refuses.
PictureFormat PictureFormatOf(std::string_view leadingBytes);

// Up to length bytes of a body at offset (fewer at its end).
using BodyReader = std::function<std::string(std::int64_t offset, std::size_t length)>;

// Whether a body of `size` bytes that LooksLikePicture arrived whole, as far as its
// format tells: walked from its start, JPEG reaches its end marker, PNG its IEND chunk,
// GIF its trailer; WebP holds its RIFF length, BMP its file size, an icon every image of
// its directory, AVIF/HEIF every box it begins. A connection closed early, without a
// length to check, leaves none of these.
bool IsWholePicture(std::int64_t size, const BodyReader& read);

// What a transfer expects to receive.
enum class BodyKind {
    Picture,
    Video, // an item's video: MP4/QuickTime ("ftyp" first) or WebM/Matroska
};

// LooksLikePicture, or the same for a video's leading bytes.
bool LooksLike(BodyKind kind, std::string_view leadingBytes);
// IsWholePicture, or for a video: an MP4 holds every top-level box it begins; a
// Matroska file is taken as whole when its announced length came (checked by the caller).
bool IsWhole(BodyKind kind, std::int64_t size, const BodyReader& read);

} // namespace pixtrawl

#pragma once

#include <string_view>

namespace pixtrawl {

// Settings of the build; no file holds them.
// The marketplace's picture server, for item and description pictures.
inline constexpr std::string_view PictureHost = "img.alicdn.com";
// The marketplace's server for shop decoration pictures (home pages).
inline constexpr std::string_view DecorationHost = "gdp.alicdn.com";
// 1688's picture server: its offers' pictures, options and descriptions are all there.
inline constexpr std::string_view OfferPictureHost = "cbu01.alicdn.com";

} // namespace pixtrawl

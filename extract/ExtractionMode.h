#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pixtrawl {

enum class ExtractionMode { Custom, HomePage, MainPicture, ItemPage };

// The host filter a mode sets: custom and item-page "/" + pictureHost, home-page
// "/" + decorationHost, main-picture the fixed "/gd".
std::string HostFilterFor(ExtractionMode mode, std::string_view pictureHost, std::string_view decorationHost);

// The mode's instruction lines for the code area, as UTF-8 text.
const std::vector<std::string_view>& InstructionLinesFor(ExtractionMode mode);

// "custom", "home", "main", "item" (the command line's names).
std::optional<ExtractionMode> ModeFromName(std::string_view name);

} // namespace pixtrawl

#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace pixtrawl::test {

inline constexpr std::size_t MB = 1 << 20;
inline constexpr const char* PictureHost = "img.alicdn.com";

// Noise made of the given pieces, in a fixed random order.
std::string Noise(const std::vector<std::string>& pieces, std::size_t bytes, unsigned seed);
// Every byte value but NUL (a captured NUL ends the collected text by rule).
std::string ByteNoise(std::size_t bytes, unsigned seed);
// Markup with Chinese text in GBK and UTF-8 and not one line end.
std::string MarkupNoise(std::size_t bytes, unsigned seed);

struct PlantedPage {
    std::string page;
    std::vector<std::string> addresses; // as the picture list must show them, in order
};

// Quoted picture sources put into the noise at regular places. Each begins with a
// double quote, which ends whatever the noise was capturing.
PlantedPage PlantSources(const std::string& noise, int count, const std::string& tag);

// The lines of a text whose every line ends in a line feed.
std::vector<std::string> LinesOf(const std::string& text);
// Whether the wanted lines appear among the lines, in their order.
bool InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted);
// Whether every entry is at most 4,096 bytes and holds no CR, LF or NUL.
bool CleanEntries(const std::vector<std::string>& entries);

} // namespace pixtrawl::test

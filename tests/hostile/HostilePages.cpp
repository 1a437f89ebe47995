/*
 * Builds noisy pages for the hostile-input tests and judges the extractor's output. Noise draws
 * pieces with a seeded mt19937, so a given seed gives the same page, and ByteNoise and MarkupNoise
 * feed it different pieces. PlantSources cuts the noise into equal parts and puts a quoted picture
 * address behind all but the last, recording each address as the list must show it. LinesOf splits
 * the output, and InOrder and CleanEntries check it against those addresses and the entry rules.
 */
#include "HostilePages.h"

#include <algorithm>
#include <random>
#include <string_view>

namespace pixtrawl::test {

std::string Noise(const std::vector<std::string>& pieces, std::size_t bytes, unsigned seed)
{
    std::mt19937 random(seed);
    // The pieces must not be empty, since size() - 1 would wrap around to the largest value.
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::string noise;
    // The last piece may run past the byte count, so the result can be a few bytes longer than
    // asked; the extra 16 bytes of reserve leave room for that.
    noise.reserve(bytes + 16);
    while (noise.size() < bytes)
        noise += pieces[pick(random)];
    return noise;
}

std::string ByteNoise(std::size_t bytes, unsigned seed)
{
    std::vector<std::string> pieces;
    // Starts at 1, so NUL never appears in the noise.
    for (int byte = 1; byte < 256; ++byte)
        pieces.push_back(std::string(1, static_cast<char>(byte)));
    return Noise(pieces, bytes, seed);
}

std::string MarkupNoise(std::size_t bytes, unsigned seed)
{
    return Noise({"<p class=\"desc\">", "\xCC\xE1\xCA\xBE", "\xE6\x8F\x90\xE7\xA4\xBA", "</p>", " "}, bytes, seed);
}

PlantedPage PlantSources(const std::string& noise, int count, const std::string& tag)
{
    PlantedPage planted;
    // Any remainder goes to the tail. For example, 10 bytes and a count of 4 give a step of 2:
    // parts begin at 0, 2, 4 and 6, and the tail from 8 holds the last 2 bytes.
    const std::size_t step = noise.size() / static_cast<std::size_t>(count + 1);
    for (int k = 0; k < count; ++k) {
        const std::string path = "/" + std::string(PictureHost) + "/" + tag + "/" + std::to_string(k) + ".jpg";
        planted.page += noise.substr(static_cast<std::size_t>(k) * step, step) + "\"/" + path + "\"";
        planted.addresses.push_back("http:/" + path);
    }
    planted.page += noise.substr(static_cast<std::size_t>(count) * step);
    return planted;
}

std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    // A final LF ends the loop without adding an empty line, and a text without a final LF keeps
    // its last piece.
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        // When no LF is found, end is npos and substr clamps the length to the rest of the text.
        lines.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

bool InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted)
{
    // Matches greedily, so other lines may come between the wanted ones, but the wanted ones must
    // keep their order.
    std::size_t found = 0;
    for (const std::string& line : lines)
        if (found < wanted.size() && line == wanted[found])
            ++found;
    return found == wanted.size();
}

bool CleanEntries(const std::vector<std::string>& entries)
{
    return std::all_of(entries.begin(), entries.end(), [](const std::string& entry) {
        // The string_view is given a length of 3, so NUL is part of the searched set and not taken
        // as the end of the string.
        return entry.size() <= 4096 && entry.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
    });
}

} // namespace pixtrawl::test

#include "extract/OriginalAddress.h"

#include <array>
#include <cctype>
#include <cstddef>
#include <algorithm>
#include <optional>
#include <utility>

namespace pixtrawl {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool EqualsIgnoringCase(std::string_view text, std::string_view lowerWord)
{
    if (text.size() != lowerWord.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != lowerWord[i])
            return false;
    }
    return true;
}

// Extensions of the pictures the servers hand out; HEIC also stands in front of
// tails, but an address ending in it is kept as written.
constexpr std::array kPictureExtensions{"jpg", "jpeg", "png", "gif", "webp"};
constexpr std::array kTailFormats{"webp", "avif", "heic"};

template <std::size_t N>
bool IsOneOf(std::string_view word, const std::array<const char*, N>& words)
{
    for (const char* candidate : words) {
        if (EqualsIgnoringCase(word, candidate))
            return true;
    }
    return false;
}

// The extension behind the last dot of a path segment (empty when there is none).
std::string_view ExtensionOf(std::string_view path)
{
    const std::size_t dot = path.find_last_of("./");
    if (dot == std::string_view::npos || path[dot] != '.')
        return {};
    return path.substr(dot + 1);
}

bool EndsInPictureExtension(std::string_view path) { return IsOneOf(ExtensionOf(path), kPictureExtensions); }
bool EndsInHeic(std::string_view path) { return EqualsIgnoringCase(ExtensionOf(path), "heic"); }

// Skips a run of digits from pos; gives the position behind it, or nullopt when there is none.
std::optional<std::size_t> SkipDigits(std::string_view text, std::size_t pos)
{
    const std::size_t start = pos;
    while (pos < text.size() && IsDigit(text[pos]))
        ++pos;
    if (pos == start)
        return std::nullopt;
    return pos;
}

// "<W>x<H>" from pos; gives the position behind it.
std::optional<std::size_t> SkipSize(std::string_view text, std::size_t pos)
{
    const auto width = SkipDigits(text, pos);
    if (!width || *width >= text.size() || text[*width] != 'x')
        return std::nullopt;
    return SkipDigits(text, *width + 1);
}

// Whether the text between "_" and the tail's own extension is a rendition mark:
// "<W>x<H>" with optional "q<NN>"/"Q<NN>", "s<NN>" and "xz"; a bare "q<NN>"/"Q<NN>";
// "sum", "b" or "m".
bool IsRenditionMark(std::string_view mark)
{
    if (mark == "sum" || mark == "b" || mark == "m")
        return true;
    auto quality = [&mark](std::size_t pos) -> std::optional<std::size_t> {
        if (pos < mark.size() && (mark[pos] == 'q' || mark[pos] == 'Q'))
            return SkipDigits(mark, pos + 1);
        return std::nullopt;
    };
    if (const auto bare = quality(0))
        return *bare == mark.size();
    auto pos = SkipSize(mark, 0);
    if (!pos)
        return false;
    if (const auto afterQuality = quality(*pos))
        pos = afterQuality;
    if (*pos < mark.size() && mark[*pos] == 's') {
        pos = SkipDigits(mark, *pos + 1);
        if (!pos)
            return false;
    }
    if (mark.substr(*pos) == "xz")
        pos = mark.size();
    return *pos == mark.size();
}

// The path without its last tail, or nullopt when it ends in none.
std::optional<std::string> WithoutLastTail(std::string_view path)
{
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos)
        return std::nullopt;
    const std::string_view ownExtension = path.substr(dot + 1);
    auto standsBehindPicture = [](std::string_view rest) { return EndsInPictureExtension(rest) || EndsInHeic(rest); };

    // "_.webp", "_.avif", "_.heic" behind a picture's extension.
    if (IsOneOf(ownExtension, kTailFormats) && dot >= 1 && path[dot - 1] == '_') {
        const std::string_view rest = path.substr(0, dot - 1);
        if (standsBehindPicture(rest))
            return std::string(rest);
    }
    if (!IsOneOf(ownExtension, kPictureExtensions))
        return std::nullopt;

    // "_<mark>.<ext>" behind a picture's extension.
    const std::size_t underscore = path.rfind('_', dot);
    if (underscore != std::string_view::npos && IsRenditionMark(path.substr(underscore + 1, dot - underscore - 1))) {
        const std::string_view rest = path.substr(0, underscore);
        if (standsBehindPicture(rest))
            return std::string(rest);
    }

    // ".<W>x<H>", ".search", ".summ" in front of the extension, which stays.
    if (dot == 0)
        return std::nullopt;
    const std::size_t innerDot = path.rfind('.', dot - 1);
    if (innerDot == std::string_view::npos || path.find('/', innerDot) < dot)
        return std::nullopt;
    const std::string_view mark = path.substr(innerDot + 1, dot - innerDot - 1);
    const auto size = SkipSize(mark, 0);
    const bool isMark = (size && *size == mark.size()) || mark == "search" || mark == "summ";
    if (!isMark || innerDot == 0 || path[innerDot - 1] == '/')
        return std::nullopt;
    return std::string(path.substr(0, innerDot)) + std::string(path.substr(dot));
}

// The query without its x-oss-process parameters ("" when nothing else is left).
std::string WithoutOssProcess(std::string_view query)
{
    std::string kept;
    std::size_t pos = 0;
    while (pos <= query.size()) {
        std::size_t amp = query.find('&', pos);
        if (amp == std::string_view::npos)
            amp = query.size();
        const std::string_view parameter = query.substr(pos, amp - pos);
        const std::string_view key = parameter.substr(0, parameter.find('='));
        if (!parameter.empty() && key != "x-oss-process") {
            if (!kept.empty())
                kept += '&';
            kept += parameter;
        }
        pos = amp + 1;
    }
    return kept;
}

} // namespace

std::string OriginalAddress(std::string_view address)
{
    const std::size_t pathEnd = std::min(address.find_first_of("?#"), address.size());
    const std::size_t hash = std::min(address.find('#', pathEnd), address.size());
    std::string path(address.substr(0, pathEnd));
    bool changed = false;
    while (auto shorter = WithoutLastTail(path)) {
        path = std::move(*shorter);
        changed = true;
    }
    if (EndsInHeic(path))
        return std::string(address);

    std::string original = std::move(path);
    if (pathEnd < hash) {
        const std::string_view query = address.substr(pathEnd + 1, hash - pathEnd - 1);
        const std::string kept = WithoutOssProcess(query);
        changed = changed || kept.size() != query.size();
        if (!kept.empty() || query.empty())
            original += '?' + kept;
    }
    if (!changed)
        return std::string(address);
    original += address.substr(hash);
    return original;
}

} // namespace pixtrawl

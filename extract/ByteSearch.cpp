/*
 * Finds the first occurrence of a byte pattern. FindBytes checks the bounds, then uses memchr for
 * a single byte and FindFrom for longer patterns. FindFrom compares the middle bytes only at
 * places whose first and last bytes already match. It scans sixteen places per SSE2 block, then
 * the rest one at a time, and offsets are turned back into positions in the whole text.
 */
#include "ByteSearch.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pixtrawl {
namespace {

// The pattern (at least two bytes) in the places [0, places) of text; each place
// needs pattern.size() bytes behind it.
const char* FindFrom(const char* text, std::size_t places, std::string_view pattern)
{
    const std::size_t size = pattern.size();
    const char first = pattern.front();
    const char last = pattern.back();
    auto matchesAt = [&](const char* at) {
        // For a two-byte pattern size - 2 is zero, so memcmp compares nothing and the first and
        // last bytes alone decide.
        return at[0] == first && at[size - 1] == last && std::memcmp(at + 1, pattern.data() + 1, size - 2) == 0;
    };
    std::size_t place = 0;
#if defined(__SSE2__)
    // Places whose first and last bytes both fit are rare; only those are compared.
    const __m128i firsts = _mm_set1_epi8(first);
    const __m128i lasts = _mm_set1_epi8(last);
    for (; place + 16 <= places; place += 16) {
        const __m128i heads = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + place));
        // This load reads up to text[place + 15 + size - 1]; that stays inside the text because
        // place + 16 <= places and places = length - size + 1.
        const __m128i tails = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + place + size - 1));
        auto candidates = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(heads, firsts), _mm_cmpeq_epi8(tails, lasts))));
        while (candidates != 0) {
            const char* at = text + place + static_cast<std::size_t>(__builtin_ctz(candidates));
            if (std::memcmp(at + 1, pattern.data() + 1, size - 2) == 0)
                return at;
            // Clears the lowest set bit so the next candidate in the block is tried; 0b1010
            // becomes 0b1000.
            candidates &= candidates - 1;
        }
    }
#endif
    for (; place < places; ++place)
        if (matchesAt(text + place))
            return text + place;
    return nullptr;
}

} // namespace

std::size_t FindBytes(std::string_view text, std::string_view pattern, std::size_t from)
{
    // The subtraction form cannot overflow; a non-empty pattern with from equal to the text's size
    // gives npos.
    if (pattern.empty() || from > text.size() || pattern.size() > text.size() - from)
        return std::string_view::npos;
    const char* const start = text.data() + from;
    const std::size_t length = text.size() - from;
    const void* hit = pattern.size() == 1 ? std::memchr(start, pattern.front(), length)
                                          : FindFrom(start, length - pattern.size() + 1, pattern);
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()) : std::string_view::npos;
}

} // namespace pixtrawl

#include "AsciiRun.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pixtrawl {
namespace {

// One loop for each kind of stop, so the scan asks nothing per byte that it knew before.
template <bool StopsAtLineEnds>
std::size_t RunEnd(std::string_view bytes, std::size_t from)
{
    std::size_t at = from;
#if defined(__SSE2__)
    [[maybe_unused]] const __m128i cr = _mm_set1_epi8('\r');
    [[maybe_unused]] const __m128i lf = _mm_set1_epi8('\n');
    for (; at + 16 <= bytes.size(); at += 16) {
        __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + at));
        if constexpr (StopsAtLineEnds)
            block = _mm_or_si128(block, _mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf)));
        // The top bit of each byte: set for a byte past ASCII and for a matched line end.
        const auto stops = static_cast<unsigned>(_mm_movemask_epi8(block));
        if (stops != 0)
            return at + static_cast<std::size_t>(__builtin_ctz(stops));
    }
#endif
    while (at < bytes.size()) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (byte >= 0x80 || (StopsAtLineEnds && (byte == '\r' || byte == '\n')))
            break;
        ++at;
    }
    return at;
}

} // namespace

std::size_t AsciiRunEnd(std::string_view bytes, std::size_t from, AsciiRunStop stop)
{
    return stop == AsciiRunStop::NonAscii ? RunEnd<false>(bytes, from) : RunEnd<true>(bytes, from);
}

} // namespace pixtrawl

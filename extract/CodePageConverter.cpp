#include "CodePageConverter.h"

#include "AsciiRun.h"
#include "CodePage.h"
#include "IconvHandle.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pixtrawl {

namespace {

// Converts with iconv onto the end of output; at a sequence the target lacks (or the
// source cannot decode), onInvalid appends the replacement and tells how many input
// bytes to skip. The output grows by about the size the conversion usually needs, and
// by doubling what this call has written when that is not enough. What the converter
// still holds back for a character that may follow is written out at the end: the
// next stretch begins with a character of its own, or the text ends.
template <class Unit, class OnInvalid>
void Convert(iconv_t handle, std::string_view input, std::size_t expectedBytes, std::basic_string<Unit>& output,
             OnInvalid&& onInvalid)
{
    const std::size_t start = output.size();
    const auto grow = [&output, start](std::size_t more) {
        output.resize(output.size() + (output.size() - start) + more);
    };
    output.resize(start + expectedBytes / sizeof(Unit) + 16);
    const auto bytesOf = [&output] { return output.size() * sizeof(Unit); };
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    std::size_t written = start * sizeof(Unit);
    // iconv goes through an inner form; a character the last step rejects makes it
    // convert the whole stretch it was given up to there once more. So after such a
    // stop it gets short stretches, growing again while the text converts cleanly:
    // text full of rejected characters stays linear.
    constexpr std::size_t Unlimited = std::numeric_limits<std::size_t>::max();
    constexpr std::size_t AfterAStop = 256;
    std::size_t stretch = Unlimited;
    const auto lengthen = [&stretch] { stretch = stretch > Unlimited / 2 ? Unlimited : stretch * 2; };
    while (inLeft > 0) {
        const std::size_t given = std::min(inLeft, stretch);
        std::size_t givenLeft = given;
        char* out = reinterpret_cast<char*>(output.data()) + written;
        std::size_t outLeft = bytesOf() - written;
        const std::size_t result = iconv(handle, &in, &givenLeft, &out, &outLeft);
        written = bytesOf() - outLeft;
        inLeft -= given - givenLeft;
        if (result != static_cast<std::size_t>(-1)) {
            lengthen();
            continue;
        }
        if (errno == E2BIG) {
            grow(0);
            continue;
        }
        if (errno == EINVAL && inLeft > givenLeft) {
            lengthen(); // a character cut off by the stretch, not by the end of the text
            continue;
        }
        // EILSEQ, or EINVAL for a sequence cut off at the end of the text.
        std::string replacement;
        const std::size_t skip = std::min(inLeft, onInvalid(std::string_view(in, inLeft), replacement));
        if (written + replacement.size() > bytesOf())
            grow(replacement.size());
        std::memcpy(reinterpret_cast<char*>(output.data()) + written, replacement.data(), replacement.size());
        written += replacement.size();
        in += skip;
        inLeft -= skip;
        iconv(handle, nullptr, nullptr, nullptr, nullptr); // reset the shift state
        stretch = AfterAStop;
    }
    for (;;) {
        char* out = reinterpret_cast<char*>(output.data()) + written;
        std::size_t outLeft = bytesOf() - written;
        const std::size_t result = iconv(handle, nullptr, nullptr, &out, &outLeft);
        written = bytesOf() - outLeft;
        if (result != static_cast<std::size_t>(-1) || errno != E2BIG)
            break;
        grow(16);
    }
    output.resize(written / sizeof(Unit));
}

std::string AsBytes(std::u16string_view text)
{
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
}

std::size_t DecodeInvalid(std::string_view, std::string& replacement)
{
    replacement = AsBytes(u"\uFFFD");
    return 1;
}

std::size_t EncodeInvalid(std::string_view rest, std::string& replacement)
{
    replacement.assign(1, '?');
    // Skip the whole character: a surrogate pair is two code units.
    char16_t first = 0;
    std::memcpy(&first, rest.data(), std::min(rest.size(), sizeof first));
    char16_t second = 0;
    if (rest.size() >= 4)
        std::memcpy(&second, rest.data() + 2, sizeof second);
    const bool pair = first >= 0xD800 && first <= 0xDBFF && second >= 0xDC00 && second <= 0xDFFF;
    return pair ? 4u : 2u;
}

// The first unit at or after from that is not ASCII, or the text's size.
std::size_t AsciiUnitsEnd(std::u16string_view text, std::size_t from)
{
    std::size_t at = from;
#if defined(__SSE2__)
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
    const __m128i zero = _mm_setzero_si128();
    for (; at + 8 <= text.size(); at += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
        const auto ascii = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(units, high), zero)));
        if (ascii != 0xFFFF)
            return at + static_cast<std::size_t>(__builtin_ctz(~ascii)) / 2;
    }
#endif
    while (at < text.size() && text[at] < 0x80)
        ++at;
    return at;
}

// The end of a stretch of units for iconv that starts at from: the non-ASCII units and
// the runs of ASCII among them too short to be worth a call of iconv of their own.
std::size_t UnitStretchEnd(std::u16string_view text, std::size_t from)
{
    std::size_t at = from;
    while (at < text.size()) {
        if (text[at] >= 0x80) {
            ++at;
            continue;
        }
        const std::size_t asciiEnd = AsciiUnitsEnd(text, at);
        if (asciiEnd - at >= CodePageConverter::ShortestCopiedRun)
            return at;
        at = asciiEnd;
    }
    return at;
}

bool IsAscii(char byte) { return static_cast<unsigned char>(byte) < 0x80; }

// Appends ASCII bytes as code units, sixteen at a time where the processor allows it.
void Widen(std::string_view ascii, std::u16string& out)
{
    const std::size_t written = out.size();
    out.resize(written + ascii.size());
    char16_t* to = out.data() + written;
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= ascii.size(); i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ascii.data() + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 8), _mm_unpackhi_epi8(bytes, zero));
    }
#endif
    for (; i < ascii.size(); ++i)
        to[i] = static_cast<char16_t>(static_cast<unsigned char>(ascii[i]));
}

// Appends ASCII code units as bytes.
void Narrow(std::u16string_view ascii, std::string& out)
{
    const std::size_t written = out.size();
    out.resize(written + ascii.size());
    char* to = out.data() + written;
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= ascii.size(); i += 16) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ascii.data() + i));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ascii.data() + i + 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_packus_epi16(low, high));
    }
#endif
    for (; i < ascii.size(); ++i)
        to[i] = static_cast<char>(ascii[i]);
}

// Copies the runs of ASCII that are characters of their own and converts the stretches
// between them, in the text's order.
template <class Unit, class AsciiEndOf, class StretchEndOf, class CopyAscii, class ConvertStretch>
void ByRuns(std::basic_string_view<Unit> text, AsciiEndOf asciiEndOf, StretchEndOf stretchEndOf, CopyAscii copyAscii,
            ConvertStretch convertStretch)
{
    std::size_t at = 0;
    while (at < text.size()) {
        // ASCII at the start or behind an ASCII character is a character of its own.
        const std::size_t asciiEnd = asciiEndOf(text, at);
        copyAscii(text.substr(at, asciiEnd - at));
        if (asciiEnd == text.size())
            break;
        const std::size_t end = stretchEndOf(text, asciiEnd);
        convertStretch(text.substr(asciiEnd, end - asciiEnd));
        at = end;
    }
}

} // namespace

struct CodePageConverter::Handles {
    IconvHandle decoder;
    IconvHandle encoder;
};

CodePageConverter::CodePageConverter(const CodePage& codePage, Route route)
    : m_codePage(codePage),
      m_shortcut(route == Route::AsciiShortcut && codePage.passesAsciiThrough()),
      m_handles(std::make_unique<Handles>())
{
}

CodePageConverter::~CodePageConverter() = default;

std::size_t CodePageConverter::stretchEnd(std::string_view bytes, std::size_t from)
{
    std::size_t at = from;
    while (at < bytes.size()) {
        if (!IsAscii(bytes[at])) {
            ++at;
            continue;
        }
        // The run's first byte may still end the last character.
        const std::size_t asciiEnd = AsciiRunEnd(bytes, at, AsciiRunStop::NonAscii);
        if (asciiEnd - at > ShortestCopiedRun)
            return at + 1;
        at = asciiEnd;
    }
    return at;
}

void CodePageConverter::appendUtf16(std::string_view bytes, std::u16string& out)
{
    if (!m_handles->decoder)
        m_handles->decoder = OpenIconv(Utf16Name, m_codePage.name());
    iconv_t decoder = m_handles->decoder.get();
    // A byte gives at most one code unit.
    const auto convert = [&](std::string_view stretch) {
        Convert<char16_t>(decoder, stretch, stretch.size() * sizeof(char16_t), out, DecodeInvalid);
    };
    if (!m_shortcut) {
        convert(bytes);
        return;
    }
    const auto asciiEnd = [](std::string_view text, std::size_t from) {
        return AsciiRunEnd(text, from, AsciiRunStop::NonAscii);
    };
    ByRuns(
        bytes, asciiEnd, stretchEnd, [&out](std::string_view ascii) { Widen(ascii, out); }, convert);
}

void CodePageConverter::appendBytes(std::u16string_view text, std::string& out)
{
    if (!m_handles->encoder)
        m_handles->encoder = OpenIconv(m_codePage.name(), Utf16Name);
    iconv_t encoder = m_handles->encoder.get();
    // Mostly ASCII, one byte a code unit; more grows the buffer.
    const auto convert = [&](std::u16string_view stretch) {
        const std::string_view units(reinterpret_cast<const char*>(stretch.data()), stretch.size() * sizeof(char16_t));
        Convert<char>(encoder, units, stretch.size(), out, EncodeInvalid);
    };
    if (!m_shortcut) {
        convert(text);
        return;
    }
    // An ASCII unit is always a character of its own.
    ByRuns(
        text, AsciiUnitsEnd, UnitStretchEnd, [&out](std::u16string_view ascii) { Narrow(ascii, out); }, convert);
}

} // namespace pixtrawl

// Conversions between the 8-bit page and UTF-16 on arbitrary bytes and code units:
// they end, keep within their size bounds, give well-formed UTF-16, and one round
// through UTF-16 and back is stable. The edits' round trip with CR LF line ends, worked
// out piece by piece, gives what converting the whole text at once gives.
#include "FuzzSupport.h"

#include "extract/CodePage.h"
#include "extract/CodePageConverter.h"
#include "extract/CrLfRoundTrip.h"

#include <cstring>

namespace {

using namespace pixtrawl;
using namespace pixtrawl::fuzz;

bool WellFormed(std::u16string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                return false;
            ++i;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

// FromUtf16 after ToUtf16: its result must come back unchanged through a second round.
void RequireStableRound(const CodePage& page, std::string_view bytes)
{
    const std::u16string units = page.toUtf16(bytes);
    Require(units.size() <= bytes.size(), "no more code units than bytes");
    Require(units.empty() == bytes.empty(), "only the empty text converts to nothing");
    Require(WellFormed(units), "decoding gives well-formed UTF-16");
    const std::string once = page.fromUtf16(units);
    RequireEqual(page.fromUtf16(page.toUtf16(once)), once, "one round through UTF-16 is stable");
}

// Runs of ASCII copied give what iconv alone gives, both ways.
void RequireShortcutLikeIconv(const CodePage& page, std::string_view bytes, std::u16string_view units)
{
    std::u16string fast;
    std::u16string plain;
    CodePageConverter(page).appendUtf16(bytes, fast);
    CodePageConverter(page, CodePageConverter::Route::IconvOnly).appendUtf16(bytes, plain);
    Require(fast == plain, "decoding with ASCII copied gives what iconv gives");
    std::string fastBytes;
    std::string plainBytes;
    CodePageConverter(page).appendBytes(units, fastBytes);
    CodePageConverter(page, CodePageConverter::Route::IconvOnly).appendBytes(units, plainBytes);
    Require(fastBytes == plainBytes, "encoding with ASCII copied gives what iconv gives");
}

// Pieces as short as the input asks, so that their ends fall on every kind of byte.
void RequireRoundTripLikeWholeText(const CodePage& page, std::string_view bytes, std::size_t pieceSize)
{
    RequireEqual(CrLfRoundTrip::of(bytes, page, pieceSize), CrLfRoundTrip::ofWholeText(bytes, page),
                 "the round trip piece by piece gives what the whole text gives");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    FuzzedDataProvider data(bytes, size);
    const CodePage& page = PickCodePage(data);
    const auto pieceSize = data.ConsumeIntegralInRange<std::size_t>(1, 64);
    const std::string text = data.ConsumeRemainingBytesAsString();

    RequireStableRound(page, text);

    // The same bytes read as UTF-16 code units, lone surrogates and all.
    std::u16string units(text.size() / 2, u'\0');
    std::memcpy(units.data(), text.data(), units.size() * 2);
    const std::string encoded = page.fromUtf16(units);
    const std::size_t widest = page.isDoubleByte() ? 2 : 3; // bytes per code unit at most
    Require(encoded.size() <= units.size() * widest, "encoding stays within its size bound");
    Require(encoded.empty() == units.empty(), "only the empty text encodes to nothing");
    RequireStableRound(page, encoded);
    RequireShortcutLikeIconv(page, text, units);
    RequireRoundTripLikeWholeText(page, text, pieceSize);

    // The helpers for messages written in UTF-8.
    RequireEqual(page.fromUtf8(page.toUtf8(encoded)), encoded, "a page's own text survives UTF-8 and back");
    return 0;
}

#include "CrLfRoundTrip.h"

#include "AsciiRun.h"
#include "CodePage.h"
#include "CodePageConverter.h"
#include "DoubleBytePairs.h"
#include "HugePages.h"
#include "TextFunctions.h"

#include <algorithm>
#include <memory>

namespace pixtrawl {

namespace {

// Whether the stretch comes back unchanged: its characters are ASCII other than CR and
// LF, and pairs that one round through UTF-16 gives back as they are and that end no
// line.
bool StaysAsItIs(std::string_view stretch, const DoubleBytePairs& pairs, const CodePage& codePage)
{
    std::size_t at = 0;
    while (at < stretch.size()) {
        const auto byte = static_cast<unsigned char>(stretch[at]);
        if (byte < 0x80) {
            if (byte == '\r' || byte == '\n')
                return false;
            ++at;
            continue;
        }
        if (!codePage.isLeadByte(byte) || at + 1 == stretch.size())
            return false;
        const char16_t unit = pairs.unitOf(byte, static_cast<unsigned char>(stretch[at + 1]));
        if (unit == 0 || CrLfRoundTrip::endsLine(unit))
            return false;
        at += 2;
    }
    return true;
}

// The round trip of a piece in a page that passes ASCII through: runs of ASCII are
// copied with their line ends made CR LF; only the stretches of other bytes go through
// the conversion both ways, unless their pairs are known to stay as they are
// (characters and lines are scratch space).
void AppendPieceByRuns(std::string_view piece, CodePageConverter& converter, const DoubleBytePairs* pairs,
                       const CodePage& codePage, std::u16string& characters, std::u16string& lines, std::string& out)
{
    std::size_t at = 0;
    while (at < piece.size()) {
        // A character of its own: at the piece's start, behind ASCII or behind a stretch.
        const std::size_t stop = AsciiRunEnd(piece, at, AsciiRunStop::NonAsciiOrLineEnd);
        out.append(piece.substr(at, stop - at));
        if (stop == piece.size())
            break;
        const char byte = piece[stop];
        if (byte == '\n' || byte == '\r') {
            out.append("\r\n");
            at = stop + (byte == '\r' && stop + 1 < piece.size() && piece[stop + 1] == '\n' ? 2 : 1);
            continue;
        }
        std::size_t end = CodePageConverter::stretchEnd(piece, stop);
        if (piece[end - 1] == '\r' && end < piece.size() && piece[end] == '\n')
            ++end; // a CR LF stays one line end
        const std::string_view stretch = piece.substr(stop, end - stop);
        if (pairs && StaysAsItIs(stretch, *pairs, codePage)) {
            out.append(stretch);
            at = end;
            continue;
        }
        characters.clear();
        converter.appendUtf16(stretch, characters);
        lines.clear();
        CrLfRoundTrip::appendWithCrLf(characters, lines);
        converter.appendBytes(lines, out);
        at = end;
    }
}

} // namespace

// What a text document turns into a paragraph break when text goes in (besides CR LF
// taken as one), and the line separator it keeps inside a paragraph.
bool CrLfRoundTrip::endsLine(char16_t c)
{
    switch (c) {
    case u'\n':
    case u'\r':
    case u'\u2029': // paragraph separator
    case u'\u2028': // line separator
    case u'\uFDD0': // the document's beginning-of-frame mark
    case u'\uFDD1': // and its end-of-frame mark
        return true;
    default: return false;
    }
}

void CrLfRoundTrip::appendWithCrLf(std::u16string_view text, std::u16string& lines)
{
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        const std::size_t runStart = i;
        while (i < size && !endsLine(text[i]))
            ++i;
        lines.append(text.substr(runStart, i - runStart));
        if (i == size)
            break;
        i += text[i] == u'\r' && i + 1 < size && text[i + 1] == u'\n' ? 2 : 1;
        lines.append(u"\r\n");
    }
}

std::string CrLfRoundTrip::of(std::string_view bytes, const CodePage& codePage, std::size_t pieceSize)
{
    std::string result;
    appendTo(bytes, codePage, result, pieceSize);
    return result;
}

void CrLfRoundTrip::appendTo(std::string_view bytes, const CodePage& codePage, std::string& out, std::size_t pieceSize)
{
    bytes = UpToNul(bytes);
    out.reserve(out.size() + bytes.size() + bytes.size() / 16);
    PreferHugePagesFor(out);
    CodePageConverter converter(codePage);
    const std::shared_ptr<const DoubleBytePairs> pairs =
        converter.takesAsciiShortcut() ? DoubleBytePairs::forCodePage(codePage) : nullptr;
    std::u16string characters;
    std::u16string lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = std::min(bytes.size(), start + std::max<std::size_t>(pieceSize, 1));
        while (end < bytes.size() && !(static_cast<unsigned char>(bytes[end - 1]) < 0x30 && bytes[end - 1] != '\r'))
            ++end;
        const std::string_view piece = bytes.substr(start, end - start);
        if (converter.takesAsciiShortcut())
            AppendPieceByRuns(piece, converter, pairs.get(), codePage, characters, lines, out);
        else
            out += ofWholeText(piece, codePage);
        start = end;
    }
}

std::string CrLfRoundTrip::ofWholeText(std::string_view bytes, const CodePage& codePage)
{
    const std::u16string characters = codePage.toUtf16(UpToNul(bytes));
    std::u16string lines;
    lines.reserve(characters.size() + characters.size() / 32);
    appendWithCrLf(characters, lines);
    return codePage.fromUtf16(lines);
}

} // namespace pixtrawl

#include "DocumentText.h"

#include "QtText.h"
#include "extract/CodePageConverter.h"
#include "extract/DoubleBytePairs.h"
#include "extract/HugePages.h"
#include "extract/TextFunctions.h"

#include <QTextDocument>

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pixtrawl {

namespace {

// The characters with each line end as CR LF: a CR LF is one line end, and so is a
// lone CR, a lone LF and every other character that ends a line in a document.
void AppendWithLineEnds(std::u16string_view text, std::u16string& lines)
{
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        const std::size_t runStart = i;
        while (i < size && !DocumentText::EndsLine(QChar(text[i])))
            ++i;
        lines.append(text.substr(runStart, i - runStart));
        if (i == size)
            break;
        i += text[i] == u'\r' && i + 1 < size && text[i + 1] == u'\n' ? 2 : 1;
        lines.append(u"\r\n");
    }
}

// The first byte at or after from that is not ASCII or is CR or LF, or the text's size.
std::size_t PlainAsciiEnd(std::string_view bytes, std::size_t from)
{
    std::size_t at = from;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; at + 16 <= bytes.size(); at += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + at));
        const __m128i lineEnds = _mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf));
        const auto stops = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(block, lineEnds)));
        if (stops != 0)
            return at + static_cast<std::size_t>(__builtin_ctz(stops));
    }
#endif
    while (at < bytes.size()) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (byte >= 0x80 || byte == '\r' || byte == '\n')
            break;
        ++at;
    }
    return at;
}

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
        if (!codePage.IsLeadByte(byte) || at + 1 == stretch.size())
            return false;
        const char16_t unit = pairs.UnitOf(byte, static_cast<unsigned char>(stretch[at + 1]));
        if (unit == 0 || DocumentText::EndsLine(QChar(unit)))
            return false;
        at += 2;
    }
    return true;
}

// FromText(ForDocument(piece)) for a page that passes ASCII through: runs of ASCII are
// copied with their line ends made CR LF; only the stretches of other bytes go through
// the conversion both ways, unless their pairs are known to stay as they are
// (characters and lines are scratch space).
void AppendNormalisedPiece(std::string_view piece, CodePageConverter& converter, const DoubleBytePairs* pairs,
                           const CodePage& codePage, std::u16string& characters, std::u16string& lines,
                           std::string& out)
{
    std::size_t at = 0;
    while (at < piece.size()) {
        // A character of its own: at the piece's start, behind ASCII or behind a stretch.
        const std::size_t stop = PlainAsciiEnd(piece, at);
        out.append(piece.substr(at, stop - at));
        if (stop == piece.size())
            break;
        const char byte = piece[stop];
        if (byte == '\n' || byte == '\r') {
            out.append("\r\n");
            at = stop + (byte == '\r' && stop + 1 < piece.size() && piece[stop + 1] == '\n' ? 2 : 1);
            continue;
        }
        std::size_t end = CodePageConverter::StretchEnd(piece, stop);
        if (piece[end - 1] == '\r' && end < piece.size() && piece[end] == '\n')
            ++end; // a CR LF stays one line end
        const std::string_view stretch = piece.substr(stop, end - stop);
        if (pairs && StaysAsItIs(stretch, *pairs, codePage)) {
            out.append(stretch);
            at = end;
            continue;
        }
        characters.clear();
        converter.AppendUtf16(stretch, characters);
        lines.clear();
        AppendWithLineEnds(characters, lines);
        converter.AppendBytes(lines, out);
        at = end;
    }
}

} // namespace

// What a text document turns into a paragraph break when text goes in (besides CR LF
// taken as one), and the line separator it keeps inside a paragraph: each one is a
// line end in the 8-bit text.
bool DocumentText::EndsLine(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\r':
    case QChar::ParagraphSeparator:
    case QChar::LineSeparator:
    case 0xFDD0: // the document's beginning-of-frame mark
    case 0xFDD1: // and its end-of-frame mark
        return true;
    default: return false;
    }
}

std::string DocumentText::Read(const QTextDocument& document, const CodePage& codePage)
{
    // The raw text keeps no-break spaces as they are.
    return FromText(document.toRawText(), codePage);
}

std::string DocumentText::FromText(const QString& text, const CodePage& codePage)
{
    std::u16string lines;
    lines.reserve(static_cast<std::size_t>(text.size() + text.size() / 32));
    AppendWithLineEnds(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())),
        lines);
    return codePage.FromUtf16(lines);
}

std::string DocumentText::Normalised(std::string_view bytes, const CodePage& codePage, std::size_t pieceSize)
{
    std::string normalised;
    AppendNormalised(bytes, codePage, normalised, pieceSize);
    return normalised;
}

void DocumentText::AppendNormalised(std::string_view bytes, const CodePage& codePage, std::string& out,
                                    std::size_t pieceSize)
{
    bytes = UpToNul(bytes);
    out.reserve(out.size() + bytes.size() + bytes.size() / 16);
    PreferHugePagesFor(out);
    CodePageConverter converter(codePage);
    const std::shared_ptr<const DoubleBytePairs> pairs =
        converter.TakesAsciiShortcut() ? DoubleBytePairs::For(codePage) : nullptr;
    std::u16string characters;
    std::u16string lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = std::min(bytes.size(), start + std::max<std::size_t>(pieceSize, 1));
        while (end < bytes.size() && !(static_cast<unsigned char>(bytes[end - 1]) < 0x30 && bytes[end - 1] != '\r'))
            ++end;
        const std::string_view piece = bytes.substr(start, end - start);
        if (converter.TakesAsciiShortcut())
            AppendNormalisedPiece(piece, converter, pairs.get(), codePage, characters, lines, out);
        else
            out += FromText(ForDocument(piece, codePage), codePage);
        start = end;
    }
}

QString DocumentText::ForDocument(std::string_view bytes, const CodePage& codePage)
{
    QString text = ToQString(UpToNul(bytes), codePage);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar(u'\r'), QChar(u'\n'));
    return text;
}

} // namespace pixtrawl

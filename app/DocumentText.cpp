#include "DocumentText.h"

#include "QtText.h"
#include "extract/TextFunctions.h"

#include <QTextDocument>

#include <algorithm>

namespace pixtrawl {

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
    QString lines;
    lines.reserve(text.size() + text.size() / 32);
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (!EndsLine(c)) {
            lines.append(c);
            continue;
        }
        if (c == u'\r' && i + 1 < size && text.at(i + 1) == u'\n')
            ++i;
        lines.append(u"\r\n");
    }
    return ToBytes(lines, codePage);
}

std::string DocumentText::Normalised(std::string_view bytes, const CodePage& codePage, std::size_t pieceSize)
{
    bytes = UpToNul(bytes);
    std::string normalised;
    normalised.reserve(bytes.size() + bytes.size() / 16);
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = std::min(bytes.size(), start + std::max<std::size_t>(pieceSize, 1));
        while (end < bytes.size() && !(static_cast<unsigned char>(bytes[end - 1]) < 0x40 && bytes[end - 1] != '\r'))
            ++end;
        normalised += FromText(ForDocument(bytes.substr(start, end - start), codePage), codePage);
        start = end;
    }
    return normalised;
}

QString DocumentText::ForDocument(std::string_view bytes, const CodePage& codePage)
{
    QString text = ToQString(UpToNul(bytes), codePage);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar(u'\r'), QChar(u'\n'));
    return text;
}

} // namespace pixtrawl

/*
 * Converts between an edit's document and the program's 8-bit text. Reading joins the paragraphs
 * with CR LF and then encodes the result. Writing decodes the bytes, stops at a NUL, and turns
 * every line end into LF.
 */
#include "widgets/DocumentText.h"

#include "widgets/QtText.h"
#include "extract/CodePage.h"
#include "extract/CrLfRoundTrip.h"
#include "extract/TextFunctions.h"

#include <QTextDocument>

namespace pixtrawl {

std::string DocumentText::read(const QTextDocument& document, const CodePage& codePage)
{
    // The raw text keeps no-break spaces as they are.
    return fromText(document.toRawText(), codePage);
}

std::string DocumentText::fromText(const QString& text, const CodePage& codePage)
{
    std::u16string lines;
    lines.reserve(static_cast<std::size_t>(text.size() + text.size() / 32));
    CrLfRoundTrip::appendWithCrLf(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())),
        lines);
    return codePage.fromUtf16(lines);
}

QString DocumentText::forDocument(std::string_view bytes, const CodePage& codePage)
{
    QString text = ToQString(UpToNul(bytes), codePage);
    // CR LF must be replaced first; replacing lone CRs first would turn each CR LF into two line
    // ends.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar(u'\r'), QChar(u'\n'));
    return text;
}

} // namespace pixtrawl

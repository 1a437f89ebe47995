#include "DocumentText.h"

#include "QtText.h"
#include "extract/TextFunctions.h"

#include <QTextDocument>

namespace pixtrawl {

std::string DocumentText::Read(const QTextDocument& document, const CodePage& codePage)
{
    // The raw text keeps no-break spaces as they are; paragraph and line separators
    // both end a line.
    QString text = document.toRawText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return ToBytes(text, codePage);
}

QString DocumentText::ForDocument(std::string_view bytes, const CodePage& codePage)
{
    QString text = ToQString(UpToNul(bytes), codePage);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar(u'\r'), QChar(u'\n'));
    return text;
}

} // namespace pixtrawl

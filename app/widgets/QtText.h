#pragma once

#include "extract/CodePage.h"

#include <QString>

#include <string>
#include <string_view>

namespace pixtrawl {

// The program's 8-bit texts as Qt shows them, and back, through its code page.
inline QString ToQString(std::string_view bytes, const CodePage& codePage)
{
    const std::u16string wide = codePage.toUtf16(bytes);
    return QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size()));
}

inline std::string ToBytes(const QString& text, const CodePage& codePage)
{
    return codePage.fromUtf16(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())));
}

// The program's own UTF-8 texts (captions, messages) as Qt shows them.
inline QString FromUtf8(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline QString ToQString(std::u16string_view wide)
{
    return QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size()));
}

} // namespace pixtrawl

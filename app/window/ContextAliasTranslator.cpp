/*
 * Answers only the QAbstractFileIconProvider context, by asking the wrapped catalogue under three
 * other contexts in turn. It returns the first text that is not empty, and the empty text for
 * every other context.
 */
#include "window/ContextAliasTranslator.h"

#include <cstring>

namespace pixtrawl {

QString ContextAliasTranslator::translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                                          int n) const
{
    if (!context || std::strcmp(context, "QAbstractFileIconProvider") != 0)
        return QString();
    for (const char* alias : {"QFileIconProvider", "QFileDialog", "QFileSystemModel"}) {
        const QString text = m_catalogue.translate(alias, sourceText, nullptr, n);
        if (!text.isEmpty())
            return text;
    }
    return QString();
}

} // namespace pixtrawl

/*
 * Fills the source list either by taking a whole list or line by line, emptying it just once
 * before the first line, and on finish copies its lines into the picture list.
 */
#include "ParsedLists.h"

#include "LineList.h"
#include "ParsePipeline.h"

namespace pixtrawl {

bool ParsedLists::takeList(LineList& list)
{
    m_source.takeLinesOf(list);
    m_replaced = true;
    return true;
}

void ParsedLists::line(std::string_view text, LineEnd end)
{
    replaceOnce();
    m_source.appendLine(text, end);
}

void ParsedLists::finish()
{
    replaceOnce(); // no line came at all
    CopyToPictureList(m_source, m_pictures);
}

void ParsedLists::replaceOnce()
{
    if (!m_replaced)
        m_source.setWholeText({});
    m_replaced = true;
}

} // namespace pixtrawl

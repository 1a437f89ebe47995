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

void ParsedLists::Line(std::string_view text, LineEnd end)
{
    replaceOnce();
    m_source.AppendLine(text, end);
}

void ParsedLists::Finish()
{
    replaceOnce(); // no line came at all
    CopyToPictureList(m_source, m_pictures);
}

void ParsedLists::replaceOnce()
{
    if (!m_replaced)
        m_source.SetWholeText({});
    m_replaced = true;
}

} // namespace pixtrawl

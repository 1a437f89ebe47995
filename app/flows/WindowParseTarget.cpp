/*
 * Lends the window to the parse: the code area's bytes go to the read callback, the source list is
 * rebuilt by running the fill on an empty LineList through SourceListActions::editSourceList, and
 * the picture list and notices come from the code side and the window's messages.
 */
#include "flows/WindowParseTarget.h"

#include "flows/SourceListActions.h"
#include "widgets/CodeAreaEdit.h"
#include "widgets/CodeSide.h"
#include "widgets/PictureListModel.h"
#include "window/WindowMessages.h"
#include "extract/LineList.h"

namespace pixtrawl {

WindowParseTarget::WindowParseTarget(CodeSide& side, SourceListActions& sourceActions, WindowMessages& messages)
    : m_side(side), m_sourceActions(sourceActions), m_messages(messages)
{
}

void WindowParseTarget::readCodeArea(const std::function<void(std::string_view code)>& read)
{
    m_side.codeArea()->readBytes(read);
}

void WindowParseTarget::replaceSourceList(const std::function<void(LineList& source)>& fill)
{
    // Starting from an empty LineList makes the fill build a whole new list, and what it has
    // filled is still written back if it throws.
    m_sourceActions.editSourceList(LineList(), fill);
}

PictureList& WindowParseTarget::pictureList() { return m_side.pictureEntries()->list(); }

void WindowParseTarget::notice(std::string_view utf8Text) { m_messages.notice(utf8Text); }

} // namespace pixtrawl

#pragma once

#include "flows/ParseTarget.h"

namespace pixtrawl {

class CodeSide;
class SourceListActions;
class WindowMessages;

// The window's code side and message boxes as the parse proper uses them.
class WindowParseTarget final : public ParseTarget {
public:
    WindowParseTarget(CodeSide& side, SourceListActions& sourceActions, WindowMessages& messages);

    void readCodeArea(const std::function<void(std::string_view code)>& read) override;
    void replaceSourceList(const std::function<void(LineList& source)>& fill) override;
    PictureList& pictureList() override;
    void notice(std::string_view utf8Text) override;

private:
    CodeSide& m_side;
    SourceListActions& m_sourceActions;
    WindowMessages& m_messages;
};

} // namespace pixtrawl

#pragma once

#include "SourceListSink.h"

namespace pixtrawl {

class PictureList;

// The parse command's two lists: what the steps leave replaces the source list, and its
// lines, as read, go to their indexes of the (already emptied) picture list.
class ParsedLists final : public SourceListSink {
public:
    ParsedLists(LineList& source, PictureList& pictures) : m_source(source), m_pictures(pictures) {}

    bool takeList(LineList& list) override;
    void line(std::string_view text, LineEnd end) override;
    void finish() override;

private:
    // Empties the source list before the first line that comes one by one.
    void replaceOnce();

    LineList& m_source;
    PictureList& m_pictures;
    bool m_replaced = false;
};

} // namespace pixtrawl

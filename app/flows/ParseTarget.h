#pragma once

#include <functional>
#include <string_view>

namespace pixtrawl {

class LineList;
class PictureList;

// What the parse proper reads and fills: the code area's text and both lists, and where
// its end message goes.
class ParseTarget {
public:
    virtual ~ParseTarget() = default;

    // Calls read with the code area's text, in the program's code page.
    virtual void readCodeArea(const std::function<void(std::string_view code)>& read) = 0;
    // Lets fill write a fresh source list, which is written back once, also when fill throws.
    virtual void replaceSourceList(const std::function<void(LineList& source)>& fill) = 0;
    virtual PictureList& pictureList() = 0;
    virtual void notice(std::string_view utf8Text) = 0;
};

} // namespace pixtrawl

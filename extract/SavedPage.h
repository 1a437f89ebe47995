#pragma once

#include <string>
#include <string_view>

namespace pixtrawl {

// An item page that a browser saved as a file ("a complete web page").
struct SavedPage {
    // The markup in UTF-8.
    std::string markup;
    // The address the page was saved from, as the browser noted it ("saved from url"),
    // or its canonical link; empty when the file names neither.
    std::string address;
};

// Reads the file's bytes in the code page that its meta tag names (UTF-8 without one);
// throws std::runtime_error when that code page is unknown or the bytes do not fit it.
SavedPage ReadSavedPage(std::string_view bytes);

} // namespace pixtrawl

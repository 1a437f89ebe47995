#pragma once

#include <string>
#include <string_view>

namespace pixtrawl {

// The text with its character references decoded (&amp; &quot; &#47; &#x2F; and the
// common named ones); a reference the function does not know stays as written.
std::string DecodeCharacterReferences(std::string_view text);

// The text without blanks at either end and with each inner run of blanks (no-break
// spaces included) made one space: how a browser shows an element's text.
std::string CollapsedText(std::string_view text);

} // namespace pixtrawl

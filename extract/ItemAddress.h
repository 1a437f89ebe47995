#pragma once

#include <initializer_list>
#include <string_view>

namespace pixtrawl {

// The digits behind the first of the markers in text that has digits behind it; empty
// when none has.
std::string_view DigitsBehind(std::string_view text, std::initializer_list<std::string_view> markers);

// The item's id in an item page's address: Taobao's and Tmall's "?id=…", 1688's
// "/offer/…"; empty when the address names none.
std::string_view ItemIdOfAddress(std::string_view address);

} // namespace pixtrawl

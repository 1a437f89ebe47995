#pragma once

#include <cstddef>
#include <string>

namespace pixtrawl::bench {

// Item-description markup of about the given size: a picture address every 100
// bytes or so, a third of them on other hosts, with Chinese text in between.
std::string GeneratePage(std::size_t bytes, unsigned seed = 1);

// An item page of about the given size whose script assigns one large data object
// (`var _DATA_Detail = {…}`): main pictures and sale options with pictures, followed by
// the description markup of GeneratePage for the other half.
std::string GenerateItemPage(std::size_t bytes, unsigned seed = 1);

} // namespace pixtrawl::bench

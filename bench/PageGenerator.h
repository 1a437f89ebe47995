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

// The page structures a generated item page can take, as the marketplaces write them.
enum class GeneratedStructure {
    Offer1688Context,  // window.context=(function(b,d){…})(window.contextPath,{"result":…})
    Offer1688InitData, // window.__INIT_DATA={"data":{…components…},"globalData":…}
    Taobao2025Context, // var b = {…"loaderData":{"home":{"data":{"res":…}}}}; window.__ICE_APP_CONTEXT__=b
};

// An item page of about the given size in the structure, shaped like a real one: a
// dozen main pictures and options, a large price table of the options' combinations in
// the data object, and markup and scripts without pictures for the rest.
std::string GenerateStructuredItemPage(std::size_t bytes, GeneratedStructure structure, unsigned seed = 1);

} // namespace pixtrawl::bench

#pragma once

#include <string>
#include <string_view>

namespace pixtrawl {

// The description's markup in what a description address answered, in the forms the
// marketplaces answer in:
//   var desc='…html…';                    Taobao's and Tmall's descUrl
//   var offer_details={"content":"…"}      1688's detailUrl
//   a page's document                      plain HTML, or the document that Taobao's
//                                          2025 description page (item.pcADescUrl) drew
//                                          by script, its late pictures in data-src
std::string DescriptionMarkup(std::string_view answer);

} // namespace pixtrawl

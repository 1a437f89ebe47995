/*
 * Helpers shared by the fuzzers. A broken property prints its name to stderr and aborts, so the
 * fuzzer records the input as a crash. The pickers turn fuzz bytes into a code page and a host
 * filter.
 */
#include "FuzzSupport.h"

#include "extract/BuildSettings.h"
#include "extract/CodePage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace pixtrawl::fuzz {

void Require(bool holds, std::string_view property)
{
    if (holds)
        return;
    std::fprintf(stderr, "property broken: %.*s\n", static_cast<int>(property.size()), property.data());
    std::abort();
}

void RequireEqual(std::string_view actual, std::string_view expected, std::string_view property)
{
    if (actual == expected)
        return;
    // The report gives both sizes and the first differing byte. For example, "abc" against "abd"
    // prints sizes 3 and 3 and a difference at byte 2.
    const auto split = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    const auto at = static_cast<std::size_t>(split.first - actual.begin());
    std::fprintf(stderr, "%.*s: sizes %zu and %zu, first difference at byte %zu\n", static_cast<int>(property.size()),
                 property.data(), actual.size(), expected.size(), at);
    Require(false, property);
}

const CodePage& PickCodePage(FuzzedDataProvider& data)
{
    // The code pages are built once per process and then shared by every input.
    static const CodePage gbk = CodePage::forName("GBK");
    static const CodePage utf8 = CodePage::utf8();
    return data.ConsumeBool() ? gbk : utf8;
}

std::string PickHostFilter(FuzzedDataProvider& data)
{
    // Values 0 to 3 give fixed filters, including the empty one. Values 4 and 5 give a random
    // string of up to eight bytes with its NULs removed.
    switch (data.ConsumeIntegralInRange(0, 5)) {
    case 0: return "/" + std::string(PictureHost);
    case 1: return "/" + std::string(DecorationHost);
    case 2: return "/gd";
    case 3: return "";
    default: break;
    }
    std::string filter = data.ConsumeRandomLengthString(8);
    std::erase(filter, '\0');
    return filter;
}

} // namespace pixtrawl::fuzz

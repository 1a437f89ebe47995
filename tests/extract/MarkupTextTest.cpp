/*
 * Checks the two text helpers against tables of input and expected output.
 * DecodeCharacterReferences turns named and numeric character references into UTF-8 bytes and
 * leaves unknown or malformed ones as written. CollapsedText trims blanks at both ends, including
 * the pair of bytes that &nbsp; decodes to, and joins each inner run of them into one space.
 */
#include "extract/MarkupText.h"

#include <gtest/gtest.h>

#include <utility>

namespace pixtrawl {
namespace {

TEST(MarkupText, decodeCharacterReferences_decodesKnownReferencesAndKeepsTheRest)
{
    // A bare ampersand does not stop the reference right after it from decoding ("&&amp;&" gives
    // "&&&"). Each of the three out-of-range code points in that row becomes the same three-byte
    // sequence.
    const std::pair<const char*, const char*> cases[] = {
        {"a&amp;b&lt;c&gt;d&quot;e&apos;f", "a&b<c>d\"e'f"},
        {"&#47;&#x2F;&#X2f;", "///"},
        {"&#20013;&#x6587;", "中文"},
        {"&#x1F338;", "\xF0\x9F\x8C\xB8"},
        {"&nbsp;", "\xC2\xA0"},
        {"&#xD800;&#0;&#x110000;", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"&amp &unknown; &#; &#x; &#12a; & ;", "&amp &unknown; &#; &#x; &#12a; & ;"},
        {"&&amp;&", "&&&"},
        {"tail &", "tail &"},
    };
    for (const auto& [text, decoded] : cases)
        EXPECT_EQ(DecodeCharacterReferences(text), decoded) << text;
}

TEST(MarkupText, collapsedText_trimsAndJoinsBlankRuns)
{
    const std::pair<const char*, const char*> cases[] = {
        {"  红色 \t\r\n XL  ", "红色 XL"},
        {"\xC2\xA0"
         "a\xC2\xA0\xC2\xA0 b\xC2\xA0",
         "a b"},
        {"", ""},
        {" \n\t ", ""},
        {"一", "一"},
    };
    for (const auto& [text, collapsed] : cases)
        EXPECT_EQ(CollapsedText(text), collapsed) << text;
}

} // namespace
} // namespace pixtrawl

// What a page shows of its markup: script and style elements left out.
#include "extract/MarkupWalk.h"

#include <gtest/gtest.h>

#include <string>

namespace pixtrawl {
namespace {

// One named page: the markup given, and what must remain once script and style elements are taken
// out.
struct ShownCase {
    const char* name;
    std::string markup;
    std::string shown;
};

class ShownMarkupTest : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ShownMarkupTest, scriptsAndStylesAreLeftOut_andEverythingElseStays)
{
    EXPECT_EQ(WithoutScriptsAndStyles(GetParam().markup), GetParam().shown);
}

// Tag names match in any letter case, and only as whole names. An end tag in the script's text
// still closes it. An element left open drops everything after its start tag, but a start tag
// whose angle bracket never closes stays as text.
INSTANTIATE_TEST_SUITE_P(
    Pages, ShownMarkupTest,
    ::testing::Values(
        ShownCase{"nothing to leave out", "<div><img src=\"//a/1.jpg\"></div>", "<div><img src=\"//a/1.jpg\"></div>"},
        ShownCase{"a script and a style",
                  "<p>a</p><script>var x = '<img src=//a/2.jpg>';</script><style>p{}</style><p>b</p>",
                  "<p>a</p><p>b</p>"},
        ShownCase{"tags in any case, with attributes",
                  "a<SCRIPT type=\"text/javascript\">x</Script >b<style media='x>y'>s</STYLE>c", "abc"},
        ShownCase{"a script's end tag written in its text ends it, as in a browser, and what follows stays",
                  "<script>document.write('</script>');</script>d", "');</script>d"},
        ShownCase{"names that only begin like them stay", "<scripts>a</scripts><styles/><stylex>",
                  "<scripts>a</scripts><styles/><stylex>"},
        ShownCase{"a script left open runs to the end", "<p>a</p><script>var x = 1;", "<p>a</p>"},
        ShownCase{"a start tag cut short", "<p>a</p><script", "<p>a</p><script"},
        ShownCase{"an element left open after its start tag", "x<style>p{}", "x"}),
    [](const ::testing::TestParamInfo<ShownCase>& info) {
        // gtest allows only letters, digits and underscores in a parameter name, so each space or
        // punctuation mark in the description becomes an underscore.
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

} // namespace
} // namespace pixtrawl

// Cutting the item description out of a captured page.
#include "extract/CodePage.h"
#include "extract/ItemPageCut.h"
#include "extract/TextFunctions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace pixtrawl;

TEST(CutBetween, followsTheTableOfMarkerPlaces)
{
    const CodePage utf8 = CodePage::utf8();
    struct Case {
        const char* what;
        std::string text, start, end, result;
    };
    // In "no start" the cut begins at index 2, one below the 3-character length of the start
    // marker, and ends at the end marker at index 10, which gives "23456789". In "0<E>" the end
    // marker stands at index 1, before that index 2, so the cut is empty.
    const std::vector<Case> cases = {
        {"between", "xx<S>mid<E>yy", "<S>", "<E>", "mid"},
        {"end right behind start", "<S><E>", "<S>", "<E>", ""},
        {"end before start", "<E>..<S>x<E>", "<S>", "<E>", ""},
        {"end overlapping start", "<S<E>", "<S<E", "<E>", ""},
        {"no end", "<S>abc", "<S>", "<E>", ""},
        {"no start: from the marker length on", "0123456789<E>", "<S>", "<E>", "23456789"},
        {"no start, end too early", "0<E>", "<S>", "<E>", ""},
        {"neither", "abc", "<S>", "<E>", ""},
        {"empty text", "", "<S>", "<E>", ""},
        {"first of two blocks to first end", "<S>a<E>b<S>c<E>", "<S>", "<E>", "a"},
        {"start at the very end", "..<E>..<S>", "<S>", "<E>", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CutBetween(c.text, c.start, c.end, utf8), c.result) << c.what;
}

TEST(CutBetween, passesOverMarkersThatBeginOnAGbkTrailByte)
{
    const CodePage gbk = CodePage::forName("GBK");
    // After the lead byte 0xB0 the "i" is a trail byte, so the first "iS>" is no marker.
    const std::string text = "\xB0iS>noiS>yesiE>";
    // Under GBK the byte 0xB0 claims the "i" after it, so the search passes the marker at index 1
    // and takes the one at index 6, which leaves "yes" up to "iE>" at index 12.
    EXPECT_EQ(CutBetween(text, "iS>", "iE>", gbk), "yes");
    // UTF-8 reads 0xB0 as a lone byte, so the first marker at index 1 counts and the cut keeps the
    // second "iS>" as text.
    EXPECT_EQ(CutBetween(text, "iS>", "iE>", CodePage::utf8()), "noiS>yes");
}

TEST(ItemPageCut, cutsBehindTheDescriptionElementsTagWhateverItsOtherAttributes_andNothingWithoutIt)
{
    struct Case {
        const char* what;
        std::string page;
        std::string description;
    };
    const std::string rest = "<img src=\"d.jpg\"></div><div id=\"reviews\"><img src=\"r.jpg\">";
    // The cut starts behind the closing ">" of the tag that holds the id and stops before the
    // reviews element. A cut of only whitespace and closing tags gives "", while text before a
    // closing tag is kept.
    const Case cases[] = {
        {"the id last", "<img src=\"m.jpg\"><div class=\"content\" id=\"J_DivItemDesc\">" + rest,
         "<img src=\"d.jpg\"></div>"},
        {"the id first", "<img src=\"m.jpg\"><div id=\"J_DivItemDesc\" class=\"content\">" + rest,
         "<img src=\"d.jpg\"></div>"},
        {"an empty element", "<div id=\"J_DivItemDesc\" class=\"content\">\n </div>\n</div>\n<div id=\"reviews\">", ""},
        {"an element of text alone", "<div id=\"J_DivItemDesc\">见图</div><div id=\"reviews\">", "见图</div>"},
        {"no element: not the page up to its reviews", "<title>t</title><img src=\"m.jpg\"><div id=\"reviews\">", ""},
        {"a tag that never ends", "<div id=\"J_DivItemDesc\" class=\"content\"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CutItemDescription(c.page, CodePage::utf8()), c.description) << c.what;
}

TEST(ItemPageCut, normalisesThePageThenCutsTheDescription)
{
    const std::string page = "<html>\n<div id=\"J_DivItemDesc\">\n<p>a\rb</p>\n<div id=\"reviews\">\nrest";
    // A lone "\n" and a lone "\r" both come out as "\r\n" before the cut is taken.
    EXPECT_EQ(CutItemDescription(page, CodePage::utf8()), "\r\n<p>a\r\nb</p>\r\n");
    // A NUL ends the page: a marker behind it is not found.
    const std::string cut = std::string("id=\"J_DivItemDesc\">x") + '\0' + "<div id=\"reviews\"";
    EXPECT_EQ(CutItemDescription(cut, CodePage::utf8()), "");
}

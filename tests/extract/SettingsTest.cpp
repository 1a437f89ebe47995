// Host filters of the modes and the day's stamp.
#include "extract/BuildSettings.h"
#include "extract/DateStamp.h"
#include "extract/ExtractionMode.h"

#include <gtest/gtest.h>

#include <vector>

using namespace pixtrawl;

TEST(ExtractionMode, modesSetTheirHostFilters)
{
    // Custom and ItemPage filter by the picture host, HomePage by the decoration host, each behind
    // a "/".
    EXPECT_EQ(HostFilterFor(ExtractionMode::Custom, PictureHost, DecorationHost), "/img.alicdn.com");
    EXPECT_EQ(HostFilterFor(ExtractionMode::ItemPage, PictureHost, DecorationHost), "/img.alicdn.com");
    EXPECT_EQ(HostFilterFor(ExtractionMode::HomePage, PictureHost, DecorationHost), "/gdp.alicdn.com");
    // MainPicture ignores both hosts and always gives "/gd", as the next line shows with other
    // hosts.
    EXPECT_EQ(HostFilterFor(ExtractionMode::MainPicture, PictureHost, DecorationHost), "/gd");
    EXPECT_EQ(HostFilterFor(ExtractionMode::MainPicture, "a.example", "b.example"), "/gd");
    // Custom takes whatever picture host it is given.
    EXPECT_EQ(HostFilterFor(ExtractionMode::Custom, "a.example", "b.example"), "/a.example");
    EXPECT_EQ(InstructionLinesFor(ExtractionMode::Custom).size(), 5u);
    EXPECT_EQ(InstructionLinesFor(ExtractionMode::HomePage).size(), 3u);
    EXPECT_EQ(InstructionLinesFor(ExtractionMode::MainPicture).size(), 4u);
    EXPECT_EQ(InstructionLinesFor(ExtractionMode::ItemPage).size(), 1u);
}

TEST(DateStamp, fixedWidthsKeepEveryDayApart)
{
    struct Case {
        const char* pattern;
        int year, month, day;
        const char* stamp;
    };
    // Whatever widths the pattern asks for, the month and day come out as two digits and the year
    // as four, so 1/11 and 11/1 stay apart. Slashes are dropped, while dashes, dots and quoted
    // text are kept, and '' gives one quote.
    const std::vector<Case> cases = {
        {"yyyy/M/d", 2026, 9, 21, "20260921"},       {"yyyy-MM-dd", 2026, 9, 21, "2026-09-21"},
        {"M/d/yyyy", 2026, 9, 21, "09212026"},       {"M/d/yy", 2026, 9, 21, "09212026"},
        {"yyyy/M/d", 2026, 1, 11, "20260111"},       {"yyyy/M/d", 2026, 11, 1, "20261101"},
        {"d.M.yy", 2026, 3, 4, "04.03.2026"},        {"yyyy'年'M'月'd'日'", 2026, 3, 4, "2026年03月04日"},
        {"dd 'o''clock'", 2026, 3, 4, "04 o'clock"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateStamp(c.pattern, c.year, c.month, c.day), c.stamp) << c.pattern;
}

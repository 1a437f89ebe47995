// The command line names the day's folder as the window does, in every locale.
#include "tests/support/TempFolder.h"
#include "tests/support/DayStampLocales.h"
#include "tests/support/ProcessRunner.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace {

// Today in the layout of a QDate format string with the letters yyyy, MM, dd.
std::string TodayIn(std::string layout)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    auto put = [&layout](const std::string& field, int value, int width) {
        std::string digits = std::to_string(value);
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
        if (const std::size_t at = layout.find(field); at != std::string::npos)
            layout.replace(at, field.size(), digits);
    };
    put("yyyy", local.tm_year + 1900, 4);
    put("MM", local.tm_mon + 1, 2);
    put("dd", local.tm_mday, 2);
    return layout;
}

TEST(CliDayStamp, downloadNamesTheDaysFolderAsTheWindowDoesInEveryLocale)
{
    for (const pixtrawl::test::DayStampLocale& entry : pixtrawl::test::DayStampLocales) {
        const pixtrawl::testing::TempFolder base;
        const std::string before = TodayIn(entry.stampLayout);
        // One line that is no picture: the folder is made and nothing is fetched.
        const pixtrawl::test::ProcessResult run =
            pixtrawl::test::RunProcess(PIXTRAWL_CLI_PATH, {"download", "--to", base.path().string()},
                                       "no picture here\n", {{"LC_ALL", entry.locale}, {"LANG", entry.locale}});
        const std::string after = TodayIn(entry.stampLayout);

        EXPECT_EQ(run.exitCode, 0) << entry.locale << ": " << run.err;
        const std::vector<std::string> entries = base.entries();
        ASSERT_EQ(entries.size(), 1u) << entry.locale;
        // A run across midnight may take either day.
        EXPECT_TRUE(entries[0] == "KtImg" + before || entries[0] == "KtImg" + after)
            << entry.locale << ": " << entries[0] << ", expected KtImg" << before;
    }
}

} // namespace

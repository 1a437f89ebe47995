/*
 * Tests three small window helpers in isolation. The error box builds its title from a program
 * path and may add a full stop to a message. The command guard catches whatever a command throws
 * and passes a single text to its display callback. The progress bar clamps positions and refuses
 * an inverted range. Each test builds its own objects, so no state passes between them.
 */
#include "window/CommandGuard.h"
#include "window/ErrorBoxText.h"
#include "widgets/ProgressBar.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace pixtrawl::test {
namespace {

TEST(ErrorBoxTextTest, title_isTheProgramNameUpToItsFirstDotWithTheRestInLowerCase)
{
    // The title keeps the file name up to its first dot and lowers every character after the
    // first, which stays as it is. So "PIXTRAWL.EXE" gives "Pixtrawl" and "pixTrawl.v3.exe" gives
    // "pixtrawl". A name that starts with a dot, like ".hidden", leaves nothing before the dot, so
    // the title is empty.
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/bin/pixtrawl", "pixtrawl"},      {"/opt/x/PIXTRAWL.EXE", "Pixtrawl"},
        {"/opt/x/pixTrawl.v3.exe", "pixtrawl"}, {"/a.b/c.d.e", "c"},
        {"relative/Abc-Def", "Abc-def"},        {"/x/.hidden", ""},
    };
    for (const auto& [path, title] : cases)
        EXPECT_EQ(ErrorBoxText::title(QString::fromUtf8(path)), QString::fromUtf8(title)) << path;
}

TEST(ErrorBoxTextTest, message_getsAFullStopWhenItsLastCharacterComesAfterTheDot)
{
    // In these cases a message ending in a letter, digit or ideograph gets a dot. One ending in
    // punctuation or a trailing space is left as it is, and an empty message stays empty rather
    // than becoming a lone dot.
    const std::pair<const char*, const char*> cases[] = {
        {"Cannot open clipboard", "Cannot open clipboard."},
        {"Error 5", "Error 5."},
        {"失败", "失败."},
        {"done.", "done."},
        {"stop!", "stop!"},
        {"a,", "a,"},
        {"a-", "a-"},
        {"trailing ", "trailing "},
        {"", ""},
    };
    for (const auto& [message, shown] : cases)
        EXPECT_EQ(ErrorBoxText::message(QString::fromUtf8(message)), QString::fromUtf8(shown)) << message;
}

TEST(ErrorBoxTextTest, message_thatEndsWithAPathOrAnAddress_keepsItAsItIs)
{
    // A message whose very end is a path or an address keeps that end untouched. This holds after
    // a full-width colon, inside full-width brackets, or with a trailing slash, since a dot there
    // would read as part of the path.
    const std::pair<const char*, const char*> cases[] = {
        {"无法在文件管理器中打开文件夹：/home/u/KtImg20261215", "无法在文件管理器中打开文件夹：/home/u/KtImg20261215"},
        {"cannot open http://127.0.0.1:8080/item.html", "cannot open http://127.0.0.1:8080/item.html"},
        {"path a/", "path a/"},
        {"无法创建文件夹：D:\\pics/KtImg20261215", "无法创建文件夹：D:\\pics/KtImg20261215"},
        {"（/tmp/x）", "（/tmp/x）"},
        // A path earlier in the message does not count; only its last word does.
        {"/srv/a: Permission denied", "/srv/a: Permission denied."},
        {"文件夹 /srv/a：无法写入", "文件夹 /srv/a：无法写入."},
        {"打开“/srv/a”失败", "打开“/srv/a”失败."},
    };
    for (const auto& [message, shown] : cases)
        EXPECT_EQ(ErrorBoxText::message(QString::fromUtf8(message)), QString::fromUtf8(shown)) << message;
}

class CommandGuardTest : public ::testing::Test {
protected:
    std::vector<QString> m_shown;
    // The callback records every text the guard shows, in order. A test can therefore check both
    // what was shown and how many times, and a fresh fixture starts each test empty.
    CommandGuard m_guard{[this](const QString& message) { m_shown.push_back(message); }};
};

TEST_F(CommandGuardTest, escapingError_endsTheCommandAndIsShownOnce)
{
    std::vector<int> steps;

    m_guard.run([&] {
        steps.push_back(1);
        throw std::runtime_error("broken");
    });
    // The second command still runs, so the throw from the first neither escaped run nor left the
    // guard unusable.
    m_guard.run([&] { steps.push_back(2); });

    EXPECT_EQ(steps, (std::vector<int>{1, 2}));
    // Exactly one entry, the exception's what text, shown once for the one failing command.
    EXPECT_EQ(m_shown, std::vector<QString>{QStringLiteral("broken")});
}

TEST_F(CommandGuardTest, errorThatIsNoException_isShownAsUnknown)
{
    // An int carries no message, so the guard shows a fixed text instead.
    m_guard.run([] { throw 42; });
    EXPECT_EQ(m_shown, std::vector<QString>{QStringLiteral("Unknown error")});
}

TEST(ProgressBarTest, positionOutsideTheRange_isHeldAtTheNearerEnd)
{
    ProgressBar bar;
    bar.setTotal(10);

    // With a total of 10 the range is 0 to 10: 11 is held at 10, -3 at 0, and 4 passes unchanged.
    bar.setPosition(11);
    EXPECT_EQ(bar.value(), 10);
    bar.setPosition(-3);
    EXPECT_EQ(bar.value(), 0);
    bar.setPosition(4);
    EXPECT_EQ(bar.value(), 4);
}

TEST(ProgressBarTest, maximumBelowTheMinimum_isRefusedAndTheRangeStays)
{
    ProgressBar bar;
    bar.setTotal(0);
    bar.setPosition(0);
    EXPECT_EQ(bar.value(), 0);

    // A total of -1 would put the maximum below the minimum 0. setTotal throws std::range_error,
    // and the 0 to 0 range set before stays.
    EXPECT_THROW(bar.setTotal(-1), std::range_error);
    EXPECT_EQ(bar.minimum(), 0);
    EXPECT_EQ(bar.maximum(), 0);
}

} // namespace
} // namespace pixtrawl::test

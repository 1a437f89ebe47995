// The byte search under every whole-list pattern test, against the plain search.
#include "extract/ByteSearch.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace pixtrawl;

TEST(FindBytes, findsTheFirstPlaceAtOrAfterTheStartAsAPlainSearchDoes)
{
    // Few letters, so that patterns occur, nearly occur and overlap; texts of all
    // lengths around the sixteen places looked at together, patterns up to longer
    // than the text, and starts anywhere up to past the end.
    std::mt19937 random(16);
    auto randomText = [&](std::size_t length) {
        std::string text(length, 'a');
        for (char& c : text)
            c = "ab./\xB0"[random() % 5];
        return text;
    };
    for (int round = 0; round < 20000; ++round) {
        const std::string text = randomText(random() % 70);
        const std::string pattern = randomText(random() % 6);
        const std::size_t from = random() % (text.size() + 3);
        const std::size_t expected = pattern.empty() ? std::string::npos : std::string_view(text).find(pattern, from);
        ASSERT_EQ(FindBytes(text, pattern, from), expected)
            << "text " << text << " pattern " << pattern << " from " << from;
    }
}

TEST(FindBytes, patternAtTheVeryEndOfALongText)
{
    for (std::size_t length = 30; length < 70; ++length) {
        std::string text(length, 'x');
        text.replace(length - 4, 4, ".jpg");
        EXPECT_EQ(FindBytes(text, ".jpg"), length - 4);
        EXPECT_EQ(FindBytes(text, ".jpgx"), std::string::npos);
        EXPECT_EQ(FindBytes(text.substr(0, length - 1), ".jpg"), std::string::npos);
    }
}

#include "extract/SavedPage.h"

#include <gtest/gtest.h>

#include <vector>

namespace pixtrawl {
namespace {

struct SavedCase {
    std::string bytes;
    SavedPage expected;
};

const std::vector<SavedCase> Cases{
    // Chrome's note before the markup.
    {"<!DOCTYPE html>\r\n<!-- saved from url=(0042)https://item.taobao.com/item.htm?id=12345 -->\r\n"
     "<html><head><meta charset=\"utf-8\"></head><body>连衣裙</body></html>",
     {"<!DOCTYPE html>\r\n<!-- saved from url=(0042)https://item.taobao.com/item.htm?id=12345 -->\r\n"
      "<html><head><meta charset=\"utf-8\"></head><body>连衣裙</body></html>",
      "https://item.taobao.com/item.htm?id=12345"}},
    // A GBK page named by its http-equiv tag, with a scheme-relative canonical link.
    {"<html><head><META http-equiv=\"Content-Type\" content=\"text/html; charset=GBK\">"
     "<link rel=\"canonical\" "
     "href=\"//detail.1688.com/offer/9.html\"></head><body>\xC1\xAC\xD2\xC2\xC8\xB9</body></html>",
     {"<html><head><META http-equiv=\"Content-Type\" content=\"text/html; charset=GBK\">"
      "<link rel=\"canonical\" href=\"//detail.1688.com/offer/9.html\"></head><body>连衣裙</body></html>",
      "https://detail.1688.com/offer/9.html"}},
    // A canonical link broken across lines names no address.
    {"<link rel=\"canonical\" href=\"https://item.taobao.com/\nitem.htm\"><body>x</body>",
     {"<link rel=\"canonical\" href=\"https://item.taobao.com/\nitem.htm\"><body>x</body>", ""}},
    // Neither note nor link, and no code page named.
    {"<html><body>x</body></html>", {"<html><body>x</body></html>", ""}},
};

class SavedPageRead : public ::testing::TestWithParam<SavedCase> {};

TEST_P(SavedPageRead, givesTheMarkupInUtf8AndTheAddressItWasSavedFrom)
{
    const SavedPage page = ReadSavedPage(GetParam().bytes);
    EXPECT_EQ(page.markup, GetParam().expected.markup);
    EXPECT_EQ(page.address, GetParam().expected.address);
}

INSTANTIATE_TEST_SUITE_P(Files, SavedPageRead, ::testing::ValuesIn(Cases));

TEST(SavedPageReadErrors, anUnknownCodePageIsAnError)
{
    EXPECT_THROW(ReadSavedPage("<meta charset=\"no-such-page\"><body>x</body>"), std::runtime_error);
}

} // namespace
} // namespace pixtrawl

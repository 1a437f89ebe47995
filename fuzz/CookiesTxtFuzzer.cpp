// The readers of the files a user hands the program, on arbitrary bytes: a cookies.txt
// file is read or refused at a line that it holds, and what is read is written back and
// read again to the same cookies; a saved page gives an address without line ends; the
// wall judge takes any address and title.
#include "FuzzSupport.h"

#include "extract/CookiesTxt.h"
#include "extract/PageWall.h"
#include "extract/SavedPage.h"

#include <algorithm>

namespace {

using namespace pixtrawl;
using namespace pixtrawl::fuzz;

constexpr std::int64_t Now = 1'800'000'000;

void CheckCookiesTxt(std::string_view text)
{
    try {
        const CookiesTxtContents contents = ReadCookiesTxt(text, Now);
        const CookiesTxtContents again = ReadCookiesTxt(WriteCookiesTxt(contents.cookies), Now);
        Require(again.cookies == contents.cookies, "written cookies read back the same");
        Require(again.expiredSkipped == 0, "no written cookie has expired");
    } catch (const CookiesTxtError& error) {
        const auto lines = std::count(text.begin(), text.end(), '\n') + 1;
        Require(error.line() >= 1 && error.line() <= lines, "a bad line is one the file holds");
    }
}

void CheckSavedPage(std::string_view bytes)
{
    try {
        const SavedPage page = ReadSavedPage(bytes);
        Require(page.address.find_first_of("\r\n") == std::string::npos, "a saved page's address is one line");
    } catch (const std::runtime_error&) {
        // An unknown or unfitting code page is refused.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    CheckCookiesTxt(text);
    CheckSavedPage(text);
    const std::size_t half = text.size() / 2;
    JudgePageWall({std::string(text.substr(0, half)), std::string(text.substr(half)), {}, {}});
    return 0;
}

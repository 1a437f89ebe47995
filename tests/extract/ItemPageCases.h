#pragma once

// What the tests of the item page reader share: its fixture pages and the walk through
// a table of small pages.
#include "extract/ItemPageReader.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace pixtrawl::test {

using Strings = std::vector<std::string>;
using Options = std::vector<ItemOption>;

// The text of a page among the fixtures.
inline std::string Fixture(const std::string& name)
{
    std::ifstream file(std::string(PIXTRAWL_ITEM_PAGE_FIXTURES) + "/" + name, std::ios::binary);
    EXPECT_TRUE(file) << "missing fixture " << name;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Reads the markup of each case and checks what it gave, under the name the case's
// member name holds.
template <class Case, std::size_t N, class Check>
void ReadEachPage(const Case (&cases)[N], const char* Case::*name, Check check)
{
    for (const Case& page : cases) {
        SCOPED_TRACE(page.*name);
        check(page, ReadItemPage(page.markup));
    }
}

} // namespace pixtrawl::test

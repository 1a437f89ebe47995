#pragma once

// Source lists and what one press of "去非图" (host filter "/img.alicdn.com") leaves of
// them: every line is examined once, the one that moves up behind a deleted line too,
// so one press removes every line that is not a picture.

#include <string>
#include <vector>

namespace pixtrawl::test {

struct PurgeCase {
    const char* what;
    std::string before;
    std::string after;
};

inline std::vector<PurgeCase> PurgeCases()
{
    std::string fiftyJunkLines;
    for (int i = 0; i < 50; ++i)
        fiftyJunkLines += ".tb-item{width:" + std::to_string(i) + "px}\r\n";
    return {
        {"five lines in a row between two pictures",
         "http://img.alicdn.com/a.jpg\r\nx1\r\nx2\r\nx3\r\nx4\r\nx5\r\nhttp://img.alicdn.com/b.jpg\r\n",
         "http://img.alicdn.com/a.jpg\r\nhttp://img.alicdn.com/b.jpg\r\n"},
        {"no picture at all", "aaa\r\nbbb\r\nccc\r\nddd\r\n", ""},
        {"fifty lines of style before a picture", fiftyJunkLines + "http://img.alicdn.com/c.gif\r\n",
         "http://img.alicdn.com/c.gif\r\n"},
        {"lines before, between and after, the last without end",
         "x\r\n\r\nhttp://img.alicdn.com/a.jpg\r\nhttp://other.com/b.jpg\r\nhttp://img.alicdn.com/d.png\r\ny\r\nz",
         "http://img.alicdn.com/a.jpg\r\nhttp://img.alicdn.com/d.png\r\n"},
        {"pictures only: nothing goes", "http://img.alicdn.com/a.jpg\r\nhttp://img.alicdn.com/b.jpg\r\n",
         "http://img.alicdn.com/a.jpg\r\nhttp://img.alicdn.com/b.jpg\r\n"},
    };
}

} // namespace pixtrawl::test

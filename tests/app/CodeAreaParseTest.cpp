/*
 * Runs a parse of the code area through ParseController and CodeAreaParse, with the window
 * replaced by plain values: ListsAtHand stands in for the code area, the source list, the picture
 * list and the notices, and NoCaptureTarget for the capture. The fixture builds the controller on
 * the recording pane, the empty capture target and the system code page. It then gives
 * CodeAreaParse the controller, the lists, a CommandGuard whose failures land in m_errors, and a
 * Custom-mode host filter. Each test sets the code text or makes it unreadable, calls parse() and
 * checks both lists, the notices and the errors.
 */
#include "RecordingPane.h"
#include "flows/CodeAreaParse.h"
#include "flows/ParseController.h"
#include "flows/ParseTarget.h"
#include "window/CommandGuard.h"
#include "capture/CaptureTarget.h"
#include "extract/BuildSettings.h"
#include "extract/CodePage.h"
#include "extract/ExtractionMode.h"
#include "extract/LineList.h"
#include "extract/PictureList.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace pixtrawl::test {
namespace {

// The parse proper apart from the window: the code area, the lists and the boxes are
// plain values here.
class ListsAtHand final : public ParseTarget {
public:
    std::string code;
    bool unreadable = false;
    std::vector<std::string> sourceLines;
    PictureList pictures;
    std::vector<std::string> notices;

    // When unreadable is set it throws instead of calling read; the guard is expected to turn that
    // into one error carrying the exception's message.
    void readCodeArea(const std::function<void(std::string_view code)>& read) override
    {
        if (unreadable)
            throw std::runtime_error("the code area cannot be read");
        read(code);
    }
    // fill gets an empty LineList, and its lines then replace whatever sourceLines held before.
    void replaceSourceList(const std::function<void(LineList& source)>& fill) override
    {
        LineList source;
        fill(source);
        sourceLines.clear();
        for (std::ptrdiff_t i = 0; i < source.lineCount(); ++i)
            sourceLines.push_back(source.lineAt(i));
    }
    PictureList& pictureList() override { return pictures; }
    void notice(std::string_view utf8Text) override { notices.emplace_back(utf8Text); }
};

class NoCaptureTarget final : public CaptureTarget {
public:
    std::size_t codeAreaLength() const override { return 0; }
    void setCodeArea(std::string_view) override {}
    void setProgressMaximum(int) override {}
    void setProgressPosition(int) override {}
};

class CodeAreaParseTest : public ::testing::Test {
protected:
    CodeAreaParseTest()
        : m_codePage(CodePage::system()),
          m_hostFilter(HostFilterFor(ExtractionMode::Custom, PictureHost, DecorationHost)),
          m_guard([this](const QString& message) { m_errors.push_back(message); }),
          m_course(m_pane, std::make_unique<NoCaptureTarget>(), m_codePage)
    {
        // m_lists is a raw pointer to the target, whose ownership moves into CodeAreaParse; it
        // stays valid only while m_parse lives.
        auto target = std::make_unique<ListsAtHand>();
        m_lists = target.get();
        // A stale entry of an earlier parse, which every parse replaces.
        m_lists->pictures.appendEntries({"http://img.alicdn.com/imgextra/old.jpg"});
        m_parse = std::make_unique<CodeAreaParse>(m_course, std::move(target), m_guard, m_hostFilter, m_codePage);
    }

    // The parse command without an item address: the code area is ready at once.
    void parse() { m_course.parse(std::nullopt); }

    // Construction follows declaration order: m_errors before the guard that appends to it, m_pane
    // before the controller that uses it. m_parse is declared last and so destroyed first, while
    // the controller it refers to still exists.
    CodePage m_codePage;
    std::string m_hostFilter;
    std::vector<QString> m_errors;
    CommandGuard m_guard;
    RecordingPane m_pane;
    ParseController m_course;
    ListsAtHand* m_lists = nullptr;
    std::unique_ptr<CodeAreaParse> m_parse;
};

TEST_F(CodeAreaParseTest, readyCodeArea_fillsBothListsWithThePicturesOfTheHost)
{
    // Two addresses on two hosts; only the img.alicdn.com one is expected to pass the filter, and
    // it comes back with http: before its leading //.
    m_lists->code = "<p><img src=\"//img.alicdn.com/imgextra/i1/1/TB1a.jpg\">"
                    "<img src=\"//gw.alicdn.com/tfs/TB3c.jpg\"></p>\r\n";

    parse();

    const std::vector<std::string> expected{"http://img.alicdn.com/imgextra/i1/1/TB1a.jpg"};
    EXPECT_EQ(m_lists->sourceLines, expected);
    EXPECT_EQ(m_lists->pictures.entries(), expected);
    EXPECT_TRUE(m_lists->notices.empty());
    EXPECT_TRUE(m_errors.empty());
}

TEST_F(CodeAreaParseTest, emptyCodeArea_emptiesBothListsAndAsksForARetry)
{
    // This old line, and the stale picture entry from the fixture, must both be gone after an
    // empty parse.
    m_lists->sourceLines = {"http://img.alicdn.com/imgextra/old.jpg"};

    parse();

    EXPECT_TRUE(m_lists->sourceLines.empty());
    EXPECT_TRUE(m_lists->pictures.entries().empty());
    EXPECT_EQ(m_lists->notices, std::vector<std::string>{"如左侧解析不到地址，再次点击解析即可！"});
}

TEST_F(CodeAreaParseTest, unreadableCodeArea_endsTheParseInTheErrorBoxWithoutAMessage)
{
    m_lists->unreadable = true;

    parse();

    // Exactly one error, holding the thrown text; no notice, because the parse never reached the
    // lists.
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_TRUE(m_errors.front().contains(QStringLiteral("the code area cannot be read")));
    EXPECT_TRUE(m_lists->notices.empty());
}

} // namespace
} // namespace pixtrawl::test

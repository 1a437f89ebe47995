// The one entry of the parse and the clean-up commands: whichever way it runs the steps
// and whatever the sink takes, the same list comes out.
#include "extract/BuildSettings.h"
#include "extract/CodePage.h"
#include "extract/PictureList.h"
#include "extract/LineList.h"
#include "extract/ParsedLists.h"
#include "extract/SourceListSink.h"
#include "extract/SourceSteps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace pixtrawl;

namespace {

const std::string Host = "/" + std::string(PictureHost);

// The lines as the command line prints them: with their ends, or as read behind LF.
class PrintedText final : public SourceListSink {
public:
    explicit PrintedText(bool needsLineEnds) : m_needsLineEnds(needsLineEnds) {}
    bool needsLineEnds() const override { return m_needsLineEnds; }
    void line(std::string_view text, LineEnd end) override
    {
        EXPECT_EQ(m_finishes, 0) << "a line behind the end";
        m_text.append(m_needsLineEnds ? text : LineList::asRead(text));
        m_text.append(m_needsLineEnds ? LineEndBytes(end) : "\n");
    }
    void finish() override { ++m_finishes; }
    const std::string& text() const { return m_text; }
    int finishes() const { return m_finishes; }

private:
    bool m_needsLineEnds;
    std::string m_text;
    int m_finishes = 0;
};

} // namespace

TEST(RunSourceSteps, givesEveryKindOfSinkTheSameList)
{
    const std::string longLine = "/img.alicdn.com/" + std::string(5000, 'p') + ".jpg";
    const std::string code =
        "<img src=\"//img.alicdn.com/a.jpg\"><img src=\"//x.com/b.png\">\"//img.alicdn.com/c\r\nd" + longLine + "\"..";
    const std::string list = "/img.alicdn.com/a.jpg/img.alicdn.com/b\r\nx.png\r\n\r\nhttp://y\r" + longLine + "\n";
    const auto fix = CleanupCommand::CorrectErrors;
    const auto prefix = CleanupCommand::AddAddressPrefix;
    const auto purge = CleanupCommand::RemoveNonPictures;
    // The first filter lets the lines be taken one by one, the second does not. No line
    // holds the second, so the steps that remove the lines without the filter keep none.
    for (const std::string& filter : {Host, std::string("a\rb")}) {
        const bool lineHoldsFilter = filter == Host;
        struct Case {
            const char* what;
            const std::string& text;
            SourceSteps steps;
            bool keepsLines;
        };
        const std::vector<Case> cases = {
            {"parse", code, ParseSettings{filter, std::string(PictureHost)}, lineHoldsFilter},
            {"fix, prefix, purge", list, CleanupSteps{{fix, prefix, purge}, filter}, lineHoldsFilter},
            {"purge, fix", list, CleanupSteps{{purge, fix}, filter}, lineHoldsFilter},
            {"fix, prefix", list, CleanupSteps{{fix, prefix}, filter}, true},
        };
        for (const Case& c : cases) {
            LineList kept("left over\r\n");
            PictureList pictures;
            ParsedLists lists(kept, pictures);
            RunSourceSteps(c.text, c.steps, CodePage::utf8(), lists);
            PrintedText withEnds(true);
            RunSourceSteps(c.text, c.steps, CodePage::utf8(), withEnds);
            PrintedText asRead(false);
            RunSourceSteps(c.text, c.steps, CodePage::utf8(), asRead);
            // A text given over, which the steps may use up.
            PrintedText givenOver(true);
            RunSourceSteps(std::string(c.text), c.steps, CodePage::utf8(), givenOver);

            std::string linesAsRead;
            for (std::ptrdiff_t i = 0; i < kept.lineCount(); ++i)
                linesAsRead += kept.lineAt(i) + "\n";
            EXPECT_EQ(withEnds.text(), kept.wholeText()) << c.what << " filter " << filter;
            EXPECT_EQ(asRead.text(), linesAsRead) << c.what << " filter " << filter;
            EXPECT_EQ(givenOver.text(), kept.wholeText()) << c.what << " filter " << filter;
            EXPECT_EQ(kept.lineCount() != 0, c.keepsLines) << c.what << " filter " << filter;
            EXPECT_EQ(pictures.entryCount(), kept.lineCount()) << c.what;
            EXPECT_EQ(withEnds.finishes(), 1) << c.what;
            EXPECT_EQ(asRead.finishes(), 1) << c.what;
        }
    }
}

// The window writes the source list back only when its revision moved.
TEST(ParsedLists, anEmptyParseStillReplacesTheOldSourceList)
{
    LineList source("old line\r\n");
    const std::uint64_t read = source.revision();
    PictureList pictures;
    ParsedLists lists(source, pictures);
    RunSourceSteps(std::string_view(), ParseSettings{Host, std::string(PictureHost)}, CodePage::utf8(), lists);
    EXPECT_EQ(source.wholeText(), "");
    EXPECT_NE(source.revision(), read);
}

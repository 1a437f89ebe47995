// The clean-up commands run as a stream of lines, against the same presses on a list
// that is read anew before each press.
#include "extract/CleanupStream.h"
#include "extract/CodePage.h"
#include "extract/LineList.h"
#include "extract/SourceListCommands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace pixtrawl;
using Commands = std::vector<CleanupCommand>;

namespace {

class TextOfLines final : public LineSink {
public:
    void line(std::string_view text, LineEnd end) override
    {
        EXPECT_FALSE(m_finished) << "a line behind the end";
        m_text.append(text);
        m_text.append(LineEndBytes(end));
    }
    void finish() override { m_finished = true; }
    const std::string& text() const { return m_text; }
    bool finished() const { return m_finished; }

private:
    std::string m_text;
    bool m_finished = false;
};

std::string Pressed(const std::string& text, const Commands& commands, const std::string& filter,
                    const CodePage& codePage)
{
    LineList list(text);
    for (CleanupCommand command : commands) {
        list = LineList(list.wholeText());
        switch (command) {
        case CleanupCommand::CorrectErrors: CorrectErrors(list, filter, codePage); break;
        case CleanupCommand::AddAddressPrefix: AddAddressPrefix(list); break;
        case CleanupCommand::RemoveNonPictures: RemoveNonPictures(list, filter); break;
        }
    }
    return list.wholeText();
}

} // namespace

TEST(CleanupStream, givesWhatThePressesGiveOnAListReadAnewEachTime)
{
    const auto fix = CleanupCommand::CorrectErrors;
    const auto prefix = CleanupCommand::AddAddressPrefix;
    const auto purge = CleanupCommand::RemoveNonPictures;
    const std::vector<std::string> texts = {
        "",
        "\r\n",
        "\n\n\n\n\n",
        "/h/a.jpg\r\nx\r\ny/h/b.jpg/h/c.jpg\r\nz",
        // a deleted line between a lone CR and a lone LF: the next press reads CR LF
        "/h/a\rx\n\n/h/b\r",
        "a\r\rb\r\n\r\n/h",
        // the filter only after the prefix: "纠错" behind "补http://" finds it
        "//h\r\n/x",
        std::string(5000, 'h') + "/h\r\n" + std::string(5000, '/') + "\n",
        // GBK: the filter behind a lead byte is no split place, yet the text is normalised
        "\xB0/h\r\n\xB0\xB0/h\n",
        std::string("a\0/h\r\n/h", 7),
    };
    const std::vector<Commands> commandLists = {
        {fix},
        {prefix},
        {purge},
        {purge, purge},
        {purge, prefix},
        {prefix, fix},
        {prefix, purge, fix},
        {fix, fix, purge},
        {purge, fix, prefix, purge},
    };
    for (const CodePage& codePage : {CodePage::utf8(), CodePage::forName("GBK")}) {
        for (const std::string filter : {"/h", "http://h", "", "\xB0/"}) {
            ASSERT_TRUE(LinesStandApart(filter, codePage));
            for (const std::string& text : texts) {
                for (const Commands& commands : commandLists) {
                    TextOfLines streamed;
                    StreamCleanup(text, commands, filter, codePage, streamed);
                    EXPECT_TRUE(streamed.finished());
                    EXPECT_EQ(streamed.text(), Pressed(text, commands, filter, codePage))
                        << codePage.name() << " filter " << filter << " text " << text << " commands "
                        << commands.size();
                }
            }
        }
    }
}

TEST(CleanupStream, filtersThatAStreamCannotTakeAreRefused)
{
    EXPECT_FALSE(LinesStandApart("/h\r", CodePage::utf8()));
    EXPECT_FALSE(LinesStandApart("\n/h", CodePage::utf8()));
    EXPECT_TRUE(LinesStandApart("/img.alicdn.com", CodePage::forName("GBK")));
}

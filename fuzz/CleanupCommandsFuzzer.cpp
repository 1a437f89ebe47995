// The source list's clean-up commands in any order on any list: each must agree with
// the slow reference, say truly whether it changed the list, and repeated "remove
// non-pictures" must end with only lines of the host filter.
#include "FuzzSupport.h"
#include "ReferenceList.h"
#include "Stretch.h"

#include "extract/CleanupStream.h"
#include "extract/CodePage.h"
#include "extract/LineList.h"
#include "extract/SourceListCommands.h"
#include "extract/PictureList.h"

namespace {

using namespace pixtrawl;
using namespace pixtrawl::fuzz;

void RequireSameList(const LineList& list, const ReferenceList& expected, std::string_view after)
{
    // Both the joined text and the line count must match the reference; after names the step in
    // the failure message.
    RequireEqual(list.wholeText(), expected.wholeText(), after);
    Require(list.lineCount() == expected.lineCount(), after);
}

// Gathers a stream's lines back into one text, putting each line's end bytes after it, so the
// result can be compared with a reference's whole text. Line ends may come only through LineEnd,
// so a line holding CR, LF or NUL breaks the property.
struct StreamedText final : LineSink {
    void line(std::string_view line, LineEnd end) override
    {
        Require(line.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos,
                "streamed line without CR, LF or NUL");
        text.append(line);
        text.append(LineEndBytes(end));
    }
    std::string text;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    // Input is used in a fixed order: code page, host filter, up to six commands, stretch
    // settings, then the rest as the list text. Changing this order changes what every stored
    // corpus input means.
    FuzzedDataProvider data(bytes, size);
    const CodePage& codePage = PickCodePage(data);
    const std::string hostFilter = PickHostFilter(data);
    std::vector<int> commands(data.ConsumeIntegralInRange<std::size_t>(0, 6));
    for (int& command : commands)
        command = data.ConsumeIntegralInRange(0, 3);
    const Stretch stretch(data);
    const std::string text = stretch.apply(data.ConsumeRemainingBytesAsString());

    // The list and the slow reference start from the same text and get the same commands, so after
    // each command they must hold the same lines.
    LineList list(text);
    ReferenceList expected(text);
    RequireSameList(list, expected, "list as set");
    for (int command : commands) {
        switch (command) {
        case 0:
            // The flag CorrectErrors returns must equal the reference's split step, which splits
            // on the filter and puts a newline before it.
            Require(CorrectErrors(list, hostFilter, codePage) ==
                        expected.splitStep(hostFilter, "\n" + hostFilter, codePage),
                    "correct errors: set exactly when the filter is contained");
            RequireSameList(list, expected, "correct errors agrees with the reference");
            break;
        case 1:
            Require(AddAddressPrefix(list) == expected.prefixPass(), "add prefix: changed flag");
            RequireSameList(list, expected, "add prefix agrees with the reference");
            break;
        case 2:
            Require(RemoveNonPictures(list, hostFilter) == expected.hostPass(hostFilter),
                    "remove non-pictures: changed flag");
            RequireSameList(list, expected, "remove non-pictures agrees with the reference");
            break;
        default: {
            // The picture list starts with a stale entry, so the count check also proves that
            // ConfirmChanges replaces the entries rather than adding to them.
            PictureList pictures;
            pictures.appendEntries({"stale"});
            ConfirmChanges(list, pictures);
            Require(static_cast<std::ptrdiff_t>(pictures.entries().size()) == expected.lineCount(),
                    "confirm: one entry per line");
            for (std::size_t i = 0; i < pictures.entries().size(); ++i)
                Require(pictures.entries()[i] == expected.lineAt(static_cast<std::ptrdiff_t>(i)),
                        "confirm: entry is the line as read");
            break;
        }
        }
    }

    // The same presses as a stream of lines, as the command line runs them: each press
    // reads the list anew from the text the one before left.
    if (LinesStandApart(hostFilter, codePage)) {
        std::vector<CleanupCommand> cleanups;
        ReferenceList reread(text);
        for (int command : commands) {
            // Confirm changes has no stream form, so it is left out here.
            if (command > 2)
                continue;
            // Setting the reference from its own text makes it split its lines anew before each
            // press, as the stream does with the text the previous press left.
            reread.setWholeText(reread.wholeText());
            switch (command) {
            case 0:
                cleanups.push_back(CleanupCommand::CorrectErrors);
                reread.splitStep(hostFilter, "\n" + hostFilter, codePage);
                break;
            case 1:
                cleanups.push_back(CleanupCommand::AddAddressPrefix);
                reread.prefixPass();
                break;
            default:
                cleanups.push_back(CleanupCommand::RemoveNonPictures);
                reread.hostPass(hostFilter);
                break;
            }
        }
        StreamedText streamed;
        // All presses run in one pass over the text, and their output is collected by streamed.
        StreamCleanup(text, cleanups, hostFilter, codePage, streamed);
        RequireEqual(streamed.text, reread.wholeText(), "streamed clean-up agrees with the reference read anew");
    }

    // Every press that changes something deletes a line or cuts one to 4,096 bytes,
    // so the presses must come to rest within this many.
    const std::ptrdiff_t bound = 2 * list.lineCount() + 2;
    // presses counts the passes that changed something; if it goes past the bound, the list failed
    // to settle.
    std::ptrdiff_t presses = 0;
    while (RemoveNonPictures(list, hostFilter))
        Require(++presses <= bound, "remove non-pictures comes to rest");
    for (std::ptrdiff_t i = 0; i < list.lineCount(); ++i) {
        // Lines are checked through fullLine, so a line over the read limit would show here.
        Require(list.fullLine(i).size() <= LineList::MaxLineRead, "after rest: no line over 4,096 bytes");
        Require(Contains(list.lineAt(i), hostFilter), "after rest: every line holds the host filter");
    }
    return 0;
}

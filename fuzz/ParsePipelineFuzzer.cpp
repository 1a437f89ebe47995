// The parse command's core on arbitrary page code: its picture list must be exactly
// what the slow reference gives, and every entry a clean line of the source list.
#include "FuzzSupport.h"
#include "ReferenceList.h"
#include "Stretch.h"

#include "extract/BuildSettings.h"
#include "extract/CodePage.h"
#include "extract/LineList.h"
#include "extract/ParsePipeline.h"
#include "extract/ParsedLists.h"
#include "extract/PictureList.h"
#include "extract/SourceSteps.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    using namespace pixtrawl;
    using namespace pixtrawl::fuzz;
    FuzzedDataProvider data(bytes, size);
    const CodePage& codePage = PickCodePage(data);
    const std::string hostFilter = PickHostFilter(data);
    // A short picture host makes the placeholder address reachable for the fuzzer.
    const std::string pictureHost = data.ConsumeBool() ? std::string(PictureHost) : "h";
    const Stretch stretch(data);
    const std::string code = stretch.apply(data.ConsumeRemainingBytesAsString());

    // The copying scan and the in-place scan must both give exactly what the reference scan gives.
    const std::string scanned = ReferenceScan(code);
    RequireEqual(ScanAddresses(code), scanned, "scan agrees with the reference");
    std::string inPlace = code;
    ScanAddressesInPlace(inPlace);
    RequireEqual(inPlace, scanned, "scan in place agrees with the reference");

    // The list starts with stale lines, so any that the steps fail to replace show up against the
    // reference, which starts empty.
    LineList source("left over\r\nfrom before");
    PictureList pictures;
    ParsedLists lists(source, pictures);
    RunSourceSteps(code, ParseSettings{hostFilter, pictureHost}, codePage, lists);
    // The end message must be due exactly when the code is empty, and for no other input.
    Require(EndMessageDue(code) == code.empty(), "end message exactly for an empty code area");

    ReferenceList expected;
    // The reference repeats the same steps from its own scan, using the same filter, host and code
    // page.
    expected.runParseSteps(code, hostFilter, pictureHost, codePage);
    RequireEqual(source.wholeText(), expected.wholeText(), "source list agrees with the reference");

    const std::vector<std::string>& entries = pictures.entries();
    // There is one picture entry per source line, in the same order.
    Require(static_cast<std::ptrdiff_t>(entries.size()) == source.lineCount(), "one entry per source line");
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string& entry = entries[i];
        Require(entry == source.lineAt(static_cast<std::ptrdiff_t>(i)), "entry is its source line as read");
        Require(entry.size() <= LineList::MaxLineRead, "entry at most 4,096 bytes");
        // The explicit length puts the NUL into the set; a plain literal would stop before it.
        Require(entry.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos, "entry without CR, LF or NUL");
    }
    return 0;
}

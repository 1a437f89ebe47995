// The in-memory source list under random operations, held against the plain vector of
// lines after every step: line count, each line as read and in full, line ends, whole
// and normalised text, and the revision that tells callers the text changed.
#include "FuzzSupport.h"
#include "ReferenceList.h"
#include "Stretch.h"

#include "extract/CodePage.h"
#include "extract/LineList.h"
#include "tests/support/ReplaceLine.h"

namespace {

using namespace pixtrawl;
using namespace pixtrawl::fuzz;

// A line text as callers pass it: no line ends, no NUL.
std::string LineText(FuzzedDataProvider& data)
{
    const Stretch stretch(data);
    std::string text = stretch.apply(data.ConsumeRandomLengthString(16));
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
    return text;
}

std::ptrdiff_t SomeIndex(FuzzedDataProvider& data, std::ptrdiff_t count)
{
    return data.ConsumeIntegralInRange<std::ptrdiff_t>(-1, count + 1);
}

void RequireSame(const LineList& list, const ReferenceList& expected)
{
    Require(list.lineCount() == expected.lineCount(), "line count");
    for (std::ptrdiff_t i = -1; i <= expected.lineCount(); ++i) {
        RequireEqual(list.lineAt(i), expected.lineAt(i), "line as read");
        RequireEqual(list.fullLine(i), expected.fullLine(i), "line in full");
        Require(list.endOf(i) == expected.endOf(i), "line end");
    }
    RequireEqual(list.wholeText(), expected.wholeText(), "whole text");
    RequireEqual(list.normalisedText(), expected.normalisedText(), "normalised text");
}

// A pass whose step for each visited line is drawn from the input, replayed the slow
// way on the reference through LineAt, ReplaceLine and DeleteLine.
void RandomPass(FuzzedDataProvider& data, LineList& list, ReferenceList& expected)
{
    struct Step {
        PassAction action;
        std::string replacement;
    };
    std::vector<Step> steps;
    std::vector<std::string> seen;
    list.runPass([&](std::string_view line, std::string& replacement) {
        seen.emplace_back(line);
        Step step{
            data.PickValueInArray({PassAction::Keep, PassAction::WriteBack, PassAction::Replace, PassAction::Delete}),
            {}};
        if (step.action == PassAction::Replace)
            replacement = step.replacement = LineText(data);
        steps.push_back(step);
        return step.action;
    });
    // Every line is examined once: after a deletion the same index holds the line that
    // moved up, and it is the next one asked about.
    std::size_t next = 0;
    for (std::ptrdiff_t i = 0; i < expected.lineCount();) {
        const std::string line = expected.lineAt(i);
        Require(next < steps.size(), "a step for every line of the list");
        RequireEqual(seen[next], line, "the step sees the line as read");
        const Step& step = steps[next++];
        switch (step.action) {
        case PassAction::Keep: ++i; break;
        case PassAction::WriteBack: expected.replaceLine(i++, line); break;
        case PassAction::Replace: expected.replaceLine(i++, step.replacement); break;
        case PassAction::Delete: expected.deleteLine(i); break;
        }
    }
    Require(next == steps.size(), "no step beyond the list");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    FuzzedDataProvider data(bytes, size);
    const CodePage& codePage = PickCodePage(data);
    const Stretch stretch(data);
    const std::string text = stretch.apply(data.ConsumeRandomLengthString(size));
    LineList list(text);
    ReferenceList expected(text);
    RequireSame(list, expected);

    for (int round = 0; round < 12 && data.remaining_bytes() > 0; ++round) {
        const std::string before = list.wholeText();
        const auto revision = list.revision();
        switch (data.ConsumeIntegralInRange(0, 6)) {
        case 0: {
            const std::string whole = data.ConsumeRandomLengthString(64);
            list.setWholeText(whole);
            expected.setWholeText(whole);
            break;
        }
        case 1: {
            // Callers only replace existing lines.
            if (expected.lineCount() == 0)
                break;
            const auto index = data.ConsumeIntegralInRange<std::ptrdiff_t>(0, expected.lineCount() - 1);
            const std::string line = data.ConsumeBool() ? expected.lineAt(index) : LineText(data);
            test::ReplaceLine(list, index, line);
            expected.replaceLine(index, line);
            break;
        }
        case 2: {
            const std::ptrdiff_t index = SomeIndex(data, expected.lineCount());
            list.deleteLine(index);
            expected.deleteLine(index);
            break;
        }
        case 3: RandomPass(data, list, expected); break;
        case 4: {
            const std::string pattern = data.ConsumeRandomLengthString(4);
            Require(list.normalisedTextContains(pattern) == ReferenceContains(expected.normalisedText(), pattern),
                    "containment in the normalised text");
            break;
        }
        default: {
            std::string pattern = data.ConsumeRandomLengthString(4);
            std::string replacement = data.ConsumeRandomLengthString(6);
            std::erase(pattern, '\0');
            std::erase(replacement, '\0');
            list.replaceInNormalisedText(pattern, replacement, codePage);
            expected.setWholeText(ReferenceReplaceAll(expected.normalisedText(), pattern, replacement, codePage));
            break;
        }
        }
        RequireSame(list, expected);
        if (list.wholeText() != before)
            Require(list.revision() > revision, "the revision goes up when the text changes");
    }
    return 0;
}

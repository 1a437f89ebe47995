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
    std::string text = stretch.Apply(data.ConsumeRandomLengthString(16));
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
    return text;
}

std::ptrdiff_t SomeIndex(FuzzedDataProvider& data, std::ptrdiff_t count)
{
    return data.ConsumeIntegralInRange<std::ptrdiff_t>(-1, count + 1);
}

void RequireSame(const LineList& list, const ReferenceList& expected)
{
    Require(list.LineCount() == expected.LineCount(), "line count");
    for (std::ptrdiff_t i = -1; i <= expected.LineCount(); ++i) {
        RequireEqual(list.LineAt(i), expected.LineAt(i), "line as read");
        RequireEqual(list.FullLine(i), expected.FullLine(i), "line in full");
        Require(list.EndOf(i) == expected.EndOf(i), "line end");
    }
    RequireEqual(list.WholeText(), expected.WholeText(), "whole text");
    RequireEqual(list.NormalisedText(), expected.NormalisedText(), "normalised text");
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
    list.RunPass([&](std::string_view line, std::string& replacement) {
        seen.emplace_back(line);
        Step step{
            data.PickValueInArray({PassAction::Keep, PassAction::WriteBack, PassAction::Replace, PassAction::Delete}),
            {}};
        if (step.action == PassAction::Replace)
            replacement = step.replacement = LineText(data);
        steps.push_back(step);
        return step.action;
    });
    const std::ptrdiff_t count = expected.LineCount();
    std::size_t next = 0;
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        const std::string line = expected.LineAt(i);
        if (i >= expected.LineCount())
            continue; // beyond the end: LineAt empty, DeleteLine nothing; no step is asked
        Require(next < steps.size(), "a step for every line inside the list");
        RequireEqual(seen[next], line, "the step sees the line as read");
        const Step& step = steps[next++];
        switch (step.action) {
        case PassAction::Keep: break;
        case PassAction::WriteBack: expected.ReplaceLine(i, line); break;
        case PassAction::Replace: expected.ReplaceLine(i, step.replacement); break;
        case PassAction::Delete: expected.DeleteLine(i); break;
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
    const std::string text = stretch.Apply(data.ConsumeRandomLengthString(size));
    LineList list(text);
    ReferenceList expected(text);
    RequireSame(list, expected);

    for (int round = 0; round < 12 && data.remaining_bytes() > 0; ++round) {
        const std::string before = list.WholeText();
        const auto revision = list.Revision();
        switch (data.ConsumeIntegralInRange(0, 6)) {
        case 0: {
            const std::string whole = data.ConsumeRandomLengthString(64);
            list.SetWholeText(whole);
            expected.SetWholeText(whole);
            break;
        }
        case 1: {
            // Callers only replace existing lines.
            if (expected.LineCount() == 0)
                break;
            const auto index = data.ConsumeIntegralInRange<std::ptrdiff_t>(0, expected.LineCount() - 1);
            const std::string line = data.ConsumeBool() ? expected.LineAt(index) : LineText(data);
            test::ReplaceLine(list, index, line);
            expected.ReplaceLine(index, line);
            break;
        }
        case 2: {
            const std::ptrdiff_t index = SomeIndex(data, expected.LineCount());
            list.DeleteLine(index);
            expected.DeleteLine(index);
            break;
        }
        case 3: RandomPass(data, list, expected); break;
        case 4: {
            const std::string pattern = data.ConsumeRandomLengthString(4);
            Require(list.NormalisedTextContains(pattern) == ReferenceContains(expected.NormalisedText(), pattern),
                    "containment in the normalised text");
            break;
        }
        default: {
            std::string pattern = data.ConsumeRandomLengthString(4);
            std::string replacement = data.ConsumeRandomLengthString(6);
            std::erase(pattern, '\0');
            std::erase(replacement, '\0');
            list.ReplaceInNormalisedText(pattern, replacement, codePage);
            expected.SetWholeText(ReferenceReplaceAll(expected.NormalisedText(), pattern, replacement, codePage));
            break;
        }
        }
        RequireSame(list, expected);
        if (list.WholeText() != before)
            Require(list.Revision() > revision, "the revision goes up when the text changes");
    }
    return 0;
}

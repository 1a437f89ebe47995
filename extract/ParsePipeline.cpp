#include "ParsePipeline.h"

#include "HugePages.h"
#include "ImageList.h"
#include "LineList.h"

#include <array>
#include <cstring>
#include <utility>

namespace pixtrawl {

std::string ScanAddresses(std::string_view codeArea)
{
    std::string result;
    if (codeArea.size() < 3)
        return result;
    // Only the positions up to the third-last byte are visited; the byte behind a
    // visited slash is still looked at as the second slash of a pair.
    const std::size_t visited = codeArea.size() - 2;
    const char* const text = codeArea.data();
    result.reserve(visited / 2);
    PreferHugePagesFor(result);
    std::size_t position = 0;
    while (position < visited) {
        // Skipping: look for a pair of slashes whose first one is a visited position.
        const void* pair = memmem(text + position, visited + 1 - position, "//", 2);
        if (!pair)
            break;
        // Capturing starts at the second slash of the pair, which is appended.
        const std::size_t start = static_cast<std::size_t>(static_cast<const char*>(pair) - text) + 1;
        if (start >= visited)
            break;
        const void* quote = std::memchr(text + start, '"', visited - start);
        const std::size_t stop = quote ? static_cast<std::size_t>(static_cast<const char*>(quote) - text) : visited;
        result.append(text + start, stop - start);
        position = stop + 1; // the quote itself is dropped
    }
    return result;
}

bool SplitStep(LineList& source, std::string_view pattern, std::string_view replacement, const CodePage& codePage)
{
    if (!source.NormalisedTextContains(pattern))
        return false; // the list stays as it is, not even normalised
    source.ReplaceInNormalisedText(pattern, replacement, codePage);
    return true;
}

void SplitAll(LineList& source, std::string_view hostFilter, const CodePage& codePage)
{
    static constexpr std::array<std::string_view, 5> EndPatterns{".jpg", ".gif", ".png", "_START", "_END"};
    for (std::string_view pattern : EndPatterns)
        SplitStep(source, pattern, std::string(pattern) + "\n", codePage);
    SplitStep(source, hostFilter, "\n" + std::string(hostFilter), codePage);
}

bool PrefixPass(LineList& source)
{
    return source.RunPass([](std::string_view line, std::string& replacement) {
        if (Contains(line, AddressPrefix))
            return PassAction::WriteBack;
        replacement.append(AddressPrefix);
        replacement.append(line);
        return PassAction::Replace;
    });
}

// A deleting pass that drops the lines for which drop(line) holds and writes the
// others back as read (WriteBack) or leaves them alone (Keep).
template <class Drop>
bool DeletingPass(LineList& source, PassAction keep, Drop&& drop)
{
    return source.RunPass([&](std::string_view line, std::string&) { return drop(line) ? PassAction::Delete : keep; });
}

bool PlaceholderPass(LineList& source, std::string_view imageHost)
{
    const std::string placeholder = std::string(imageHost) + std::string(PlaceholderPath);
    return DeletingPass(source, PassAction::Keep, [&](std::string_view line) { return Contains(line, placeholder); });
}

bool HostPass(LineList& source, std::string_view hostFilter)
{
    return DeletingPass(source, PassAction::WriteBack,
                        [&](std::string_view line) { return !Contains(line, hostFilter); });
}

bool PathPass(LineList& source, std::string_view hostFilter)
{
    const std::string marked = std::string(hostFilter) + std::string(PathMark);
    return DeletingPass(source, PassAction::Keep, [&](std::string_view line) { return Contains(line, marked); });
}

void CopyToImageList(const LineList& source, ImageList& images)
{
    const std::ptrdiff_t count = source.LineCount();
    const std::ptrdiff_t existing = images.EntryCount();
    std::vector<std::string> appended;
    appended.reserve(static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, count - existing)));
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        if (i < existing)
            images.ReplaceEntry(i, source.LineAt(i));
        else
            appended.push_back(source.LineAt(i));
    }
    if (!appended.empty())
        images.AppendEntries(std::move(appended));
}

void RunParseSteps(std::string_view codeArea, const ParseSettings& settings, const CodePage& codePage, LineList& source)
{
    source.SetWholeText(ScanAddresses(codeArea));
    SplitAll(source, settings.hostFilter, codePage);
    PrefixPass(source);
    // Removes the empty remainder that the split leaves behind a final pattern, or
    // the last real line when the collected text ends otherwise.
    source.DeleteLine(source.LineCount() - 1);
    PlaceholderPass(source, settings.imageHost);
    HostPass(source, settings.hostFilter);
    PathPass(source, settings.hostFilter);
}

bool RunParsePipeline(std::string_view codeArea, const ParseSettings& settings, const CodePage& codePage,
                      LineList& source, ImageList& images)
{
    RunParseSteps(codeArea, settings, codePage, source);
    CopyToImageList(source, images);
    return codeArea.empty();
}

} // namespace pixtrawl

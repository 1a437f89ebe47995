#include "ParsePipeline.h"

#include "ByteSearch.h"
#include "HugePages.h"
#include "PictureList.h"
#include "LineList.h"
#include "SplitRule.h"

#include <cstring>
#include <utility>

namespace pixtrawl {

namespace {

// Calls onCapture(start, length) for every capture of the scan, in order.
template <class OnCapture>
void ForEachCapture(std::string_view codeArea, OnCapture&& onCapture)
{
    if (codeArea.size() < 3)
        return;
    // Only the positions up to the third-last byte are visited; the byte behind a
    // visited slash is still looked at as the second slash of a pair.
    const std::size_t visited = codeArea.size() - 2;
    const char* const text = codeArea.data();
    std::size_t position = 0;
    while (position < visited) {
        // Skipping: look for a pair of slashes whose first one is a visited position.
        const std::size_t pair = FindBytes(codeArea.substr(0, visited + 1), "//", position);
        if (pair == std::string_view::npos)
            break;
        // Capturing starts at the second slash of the pair, which is appended.
        const std::size_t start = pair + 1;
        if (start >= visited)
            break;
        const void* quote = std::memchr(text + start, '"', visited - start);
        const std::size_t stop = quote ? static_cast<std::size_t>(static_cast<const char*>(quote) - text) : visited;
        onCapture(start, stop - start);
        position = stop + 1; // the quote itself is dropped
    }
}

} // namespace

std::string ScanAddresses(std::string_view codeArea)
{
    std::string result;
    if (codeArea.size() < 3)
        return result;
    // As much as the scan can take: only what it writes is ever given pages.
    result.reserve(codeArea.size() - 2);
    PreferHugePagesFor(result);
    ForEachCapture(codeArea,
                   [&](std::size_t start, std::size_t length) { result.append(codeArea.substr(start, length)); });
    return result;
}

void ScanAddressesInPlace(std::string& codeArea)
{
    // Each capture lies at or behind the place it moves to.
    std::size_t written = 0;
    ForEachCapture(codeArea, [&](std::size_t start, std::size_t length) {
        std::memmove(codeArea.data() + written, codeArea.data() + start, length);
        written += length;
    });
    codeArea.resize(written);
}

bool SplitStep(LineList& source, const SplitRule& rule, const CodePage& codePage)
{
    if (!source.normalisedTextContains(rule.pattern))
        return false; // the list stays as it is, not even normalised
    source.replaceInNormalisedText(rule.pattern, rule.replacement(), codePage);
    return true;
}

void SplitAll(LineList& source, std::string_view hostFilter, const CodePage& codePage)
{
    for (const SplitRule& rule : SplitRule::parseSteps(hostFilter))
        SplitStep(source, rule, codePage);
}

bool PrefixLine(std::string_view read, std::string& prefixed)
{
    if (Contains(read, AddressPrefix))
        return false;
    prefixed.assign(AddressPrefix);
    prefixed.append(read);
    return true;
}

std::string PlaceholderFor(std::string_view pictureHost)
{
    return std::string(pictureHost) + std::string(PlaceholderPath);
}

std::string MarkedPathFor(std::string_view hostFilter) { return std::string(hostFilter) + std::string(PathMark); }

bool PrefixPass(LineList& source)
{
    return source.runPass([](std::string_view line, std::string& replacement) {
        return PrefixLine(line, replacement) ? PassAction::Replace : PassAction::WriteBack;
    });
}

// A deleting pass that drops the lines for which drop(line) holds and writes the
// others back as read (WriteBack) or leaves them alone (Keep).
template <class Drop>
bool DeletingPass(LineList& source, PassAction keep, Drop&& drop)
{
    return source.runPass([&](std::string_view line, std::string&) { return drop(line) ? PassAction::Delete : keep; });
}

bool PlaceholderPass(LineList& source, std::string_view pictureHost)
{
    const std::string placeholder = PlaceholderFor(pictureHost);
    return DeletingPass(source, PassAction::Keep, [&](std::string_view line) { return Contains(line, placeholder); });
}

bool HostPass(LineList& source, std::string_view hostFilter)
{
    return DeletingPass(source, PassAction::WriteBack,
                        [&](std::string_view line) { return !Contains(line, hostFilter); });
}

bool PathPass(LineList& source, std::string_view hostFilter)
{
    const std::string marked = MarkedPathFor(hostFilter);
    return DeletingPass(source, PassAction::Keep, [&](std::string_view line) { return Contains(line, marked); });
}

void CopyToPictureList(const LineList& source, PictureList& pictures)
{
    const std::ptrdiff_t count = source.lineCount();
    const std::ptrdiff_t existing = pictures.entryCount();
    std::vector<std::string> appended;
    appended.reserve(static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, count - existing)));
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        if (i < existing)
            pictures.replaceEntry(i, source.lineAt(i));
        else
            appended.push_back(source.lineAt(i));
    }
    if (!appended.empty())
        pictures.appendEntries(std::move(appended));
}

void RunParsePasses(std::string collected, const ParseSettings& settings, const CodePage& codePage, LineList& source)
{
    source.setWholeText(std::move(collected));
    SplitAll(source, settings.hostFilter, codePage);
    PrefixPass(source);
    // Removes the empty remainder that the split leaves behind a final pattern, or
    // the last real line when the collected text ends otherwise.
    source.deleteLine(source.lineCount() - 1);
    PlaceholderPass(source, settings.pictureHost);
    HostPass(source, settings.hostFilter);
    PathPass(source, settings.hostFilter);
}

} // namespace pixtrawl

#pragma once

#include <string>
#include <string_view>

namespace pixtrawl {

class CodePage;
class PictureList;
class LineList;
struct SplitRule;

// Texts of the parse command.
inline constexpr std::string_view AddressPrefix = "http:/";
inline constexpr std::string_view PlaceholderPath = "/tps/i4/T10B2IXb4cXXcHmcPq-85-85.gif";
inline constexpr std::string_view PathMark = "/tps";
inline constexpr std::string_view NoticeTitleUtf8 = "提示信息";
inline constexpr std::string_view ParseEndMessageUtf8 = "如左侧解析不到地址，再次点击解析即可！";

struct ParseSettings {
    std::string hostFilter;  // the status bar's host filter
    std::string pictureHost; // forms the placeholder address
};

// The parse ends with its message exactly when the code area holds no text at all.
inline bool EndMessageDue(std::string_view codeArea) { return codeArea.empty(); }

// Every text that follows a "//" up to the next double quote, each beginning with
// one "/"; the last two bytes of the text are never taken.
std::string ScanAddresses(std::string_view codeArea);
// ScanAddresses without a second buffer: the text becomes what the scan collects.
void ScanAddressesInPlace(std::string& codeArea);

// Normalises the list's text and, when it contains the rule's pattern, cuts the lines at
// every occurrence. Returns whether the list was set.
bool SplitStep(LineList& source, const SplitRule& rule, const CodePage& codePage);

// The six split steps in their order (SplitRule::parseSteps).
void SplitAll(LineList& source, std::string_view hostFilter, const CodePage& codePage);

// The rules of the passes on one line as read. A line that lacks "http:/" gets it in
// front: true, and prefixed holds the new line; false leaves the line as it is.
bool PrefixLine(std::string_view read, std::string& prefixed);
// What marks a line of the placeholder picture, and one of a marked path.
std::string PlaceholderFor(std::string_view pictureHost);
std::string MarkedPathFor(std::string_view hostFilter);

// Puts "http:/" in front of every line that does not contain it.
bool PrefixPass(LineList& source);
// Deletes lines that hold the placeholder picture's address.
bool PlaceholderPass(LineList& source, std::string_view pictureHost);
// Deletes lines without the host filter.
bool HostPass(LineList& source, std::string_view hostFilter);
// Deletes lines that hold the host filter followed by "/tps".
bool PathPass(LineList& source, std::string_view hostFilter);

// Puts the lines, as read, at their indexes of the picture list: replacing an entry
// that is there, appending otherwise.
void CopyToPictureList(const LineList& source, PictureList& pictures);

// Steps 6 to 11 of the parse command, each on the whole list, after the scan (step 5)
// collected the addresses: split, prefix, drop the last line and the three clean-up
// passes. The source list ends holding what the picture list is to show.
// RunSourceSteps (SourceSteps.h) picks between this and the one walk of ParsedLineWalk.h.
void RunParsePasses(std::string collected, const ParseSettings& settings, const CodePage& codePage, LineList& source);

} // namespace pixtrawl

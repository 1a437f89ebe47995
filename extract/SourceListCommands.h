#pragma once

#include <string_view>

namespace pixtrawl {

class CodePage;
class PictureList;
class LineList;

// The commands of the picture source tab. The first three return whether the list changed.

// "纠错": every occurrence of the host filter begins a line of its own.
bool CorrectErrors(LineList& source, std::string_view hostFilter, const CodePage& codePage);
// "补http://": "http:/" in front of each line that lacks it.
bool AddAddressPrefix(LineList& source);
// "去非图": lines without the host filter go, every one of them in one press.
bool RemoveNonPictures(LineList& source, std::string_view hostFilter);
// "确定修改": the picture list emptied and refilled with the lines as read.
void ConfirmChanges(const LineList& source, PictureList& pictures);

} // namespace pixtrawl

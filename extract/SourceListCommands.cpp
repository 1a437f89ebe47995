/*
 * Each command of the source tab maps to one pipeline pass: error correction is a single split
 * step on the host filter, while the prefix and host passes run unchanged.
 */
#include "SourceListCommands.h"

#include "PictureList.h"
#include "LineList.h"
#include "ParsePipeline.h"
#include "SplitRule.h"

namespace pixtrawl {

bool CorrectErrors(LineList& source, std::string_view hostFilter, const CodePage& codePage)
{
    return SplitStep(source, SplitRule::hostFilterBeginsLine(hostFilter), codePage);
}

bool AddAddressPrefix(LineList& source) { return PrefixPass(source); }

bool RemoveNonPictures(LineList& source, std::string_view hostFilter) { return HostPass(source, hostFilter); }

void ConfirmChanges(const LineList& source, PictureList& pictures)
{
    // Cleared first, so the copy replaces the list's earlier entries instead of adding to them.
    pictures.clearEntries();
    CopyToPictureList(source, pictures);
}

} // namespace pixtrawl

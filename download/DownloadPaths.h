#pragma once

#include "PictureSignature.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pixtrawl {

// The kind test: the first of "jpg", "gif", "png" that the line contains (case-sensitive,
// anywhere in the line) gives the extension ".jpg", ".gif" or ".png"; none skips the line.
std::optional<std::string_view> KindExtension(std::string_view line);

// The day's folder: the base folder, "/KtImg" and the stamp, concatenated as they are.
std::string DownloadFolderFor(std::string_view baseFolder, std::string_view dateStamp);

// The file name of line lineNumber (0-based) in the run's folder: the number + extension.
std::string FileName(std::ptrdiff_t lineNumber, std::string_view extension);

// The name a picture planned as plannedName (a line's number and its kind test's
// extension, or an item's file) is saved under: the same stem with the extension of the
// format it is saved in, so that "1.jpg" holding a PNG is "1.png". Unknown keeps the
// planned name. Every saved picture is named by this rule.
std::string NameForFormat(std::string_view plannedName, PictureFormat format);
// The names that a picture planned as plannedName may have been saved under, one a format.
std::vector<std::string> NamesForEveryFormat(std::string_view plannedName);
// Whether a file of this name may be the one saved for plannedName: the planned name
// itself or one of NamesForEveryFormat.
bool IsSavedNameOf(std::string_view plannedName, std::string_view name);

// Makes the folder with its missing parents. Returns the reason when it fails or
// something other than a folder stands there; nothing when the folder exists afterwards.
std::optional<std::string> MakeFolderPath(const std::string& path);

} // namespace pixtrawl

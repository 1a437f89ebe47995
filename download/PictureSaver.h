#pragma once

#include "DownloadOutcome.h"
#include "PictureSaving.h"

#include <cstdint>
#include <string>

namespace pixtrawl {

class PartFile;

// Saves a whole picture of size bytes that arrived in the part file, in the part file's
// folder under its target name made true to the saved format (NameForFormat): a JPEG,
// PNG or GIF as it came, byte for byte; a WebP, AVIF or HEIC converted (ConvertForSaving)
// unless saving keeps formats. A picture that cannot be converted fails with its reason
// and leaves no file. Once saved, a file of the same planned name in another picture
// format is removed: a run into a folder that holds an earlier run's "1.jpg" leaves only
// the new "1.png". Saved outcomes tell the file's name, its format and whether it was
// converted.
DownloadOutcome SaveArrivedPicture(PartFile& arrived, std::int64_t size, const PictureSaving& saving);

// A copy of a picture saved as saved.fileName in one folder, for the planned name in
// another (or the same): named by the same rule, the other formats' files removed.
DownloadOutcome CopySavedPicture(int fromFolderFd, const DownloadOutcome& saved, int toFolderFd,
                                 const std::string& plannedName);

} // namespace pixtrawl

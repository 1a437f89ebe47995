/*
 * Saves a picture that arrived in a part file, either by committing the part file as it came or by
 * converting its bytes and writing them through a second part file, and copies a saved picture to
 * another folder. The format is read from the leading bytes, and the saved name comes from
 * NameForFormat for the format actually written. Each success goes through Saved, which removes
 * the other formats' files only after the commit, so a failed save leaves earlier files in place.
 */
#include "PictureSaver.h"

#include "DownloadPaths.h"
#include "DownloadTexts.h"
#include "PartFile.h"
#include "PictureConversion.h"

#include <fcntl.h>
#include <unistd.h>

namespace pixtrawl {
namespace {

// Removes the files that the planned name had in the other formats.
void RemoveOtherFormats(int folderFd, const std::string& plannedName, const std::string& savedName)
{
    // A removal that fails is ignored and does not turn the save into a failure.
    for (const std::string& name : NamesForEveryFormat(plannedName)) {
        // Skipping savedName keeps the file just committed when it is one of these names.
        if (name != savedName)
            ::unlinkat(folderFd, name.c_str(), 0);
    }
}

DownloadOutcome Saved(int folderFd, const std::string& plannedName, std::string name, PictureFormat format,
                      bool converted)
{
    RemoveOtherFormats(folderFd, plannedName, name);
    return {DownloadOutcome::Status::Saved, {}, std::move(name), format, converted};
}

} // namespace

DownloadOutcome SaveArrivedPicture(PartFile& arrived, std::int64_t size, const PictureSaving& saving)
{
    const std::string planned = arrived.targetName();
    const int folderFd = arrived.folderFd();
    const PictureFormat format = PictureFormatOf(arrived.readAt(0, PictureSignatureBytes));
    // The arrived bytes are committed unchanged when keepFormat is set or the format is not
    // converted.
    if (saving.keepFormat || !IsConvertedOnSaving(format)) {
        std::string name = NameForFormat(planned, format);
        if (const auto error = arrived.commitAs(name))
            return DownloadFailure(ReasonCannotWrite, *error);
        return Saved(folderFd, planned, std::move(name), format, false);
    }
    const ConvertedPicture converted =
        ConvertForSaving(arrived.readAt(0, static_cast<std::size_t>(size)), saving.maxConvertPixels);
    if (!converted.failure.empty())
        return DownloadFailure(converted.failure);
    // The name follows the converted format: when conversion yields PNG, the name is made for PNG,
    // not for the format that arrived.
    std::string name = NameForFormat(planned, converted.format);
    PartFile file(folderFd, name);
    if (file.openError())
        return DownloadFailure(ReasonCannotWrite, *file.openError());
    if (!file.write(converted.bytes))
        return DownloadFailure(ReasonCannotWrite, file.writeError());
    if (const auto error = file.commit())
        return DownloadFailure(ReasonCannotWrite, *error);
    return Saved(folderFd, planned, std::move(name), converted.format, true);
}

DownloadOutcome CopySavedPicture(int fromFolderFd, const DownloadOutcome& saved, int toFolderFd,
                                 const std::string& plannedName)
{
    // Named by the saved format, so the copy of a converted picture keeps the converted name and
    // its converted flag.
    std::string name = NameForFormat(plannedName, saved.format);
    if (const auto error = CopyBetweenFolders(fromFolderFd, saved.fileName, toFolderFd, name))
        return DownloadFailure(ReasonCannotWrite, *error);
    return Saved(toFolderFd, plannedName, std::move(name), saved.format, saved.converted);
}

} // namespace pixtrawl

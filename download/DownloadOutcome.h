#pragma once

#include "PictureSignature.h"

#include <string>
#include <string_view>

namespace pixtrawl {

// The end of one download.
struct DownloadOutcome {
    // TooSmall: the header told a size below DownloadSettings::minimumSize; the line is
    // skipped, not failed.
    enum class Status { Saved, Failed, Cancelled, TooSmall };

    Status status = Status::Failed;
    // Why it failed or was too small, in UTF-8; empty when saved.
    std::string reason;
    // Saved: the name the file was saved under in its folder (the planned name with the
    // extension of the saved format), that format (Unknown for a video), and whether the
    // picture was converted into it.
    std::string fileName;
    PictureFormat format = PictureFormat::Unknown;
    bool converted = false;

    bool saved() const { return status == Status::Saved; }
};

// A failed download: the reason, then its detail.
inline DownloadOutcome DownloadFailure(std::string_view reason, std::string_view detail = {})
{
    return {
        .status = DownloadOutcome::Status::Failed, .reason = std::string(reason) + std::string(detail), .fileName = {}};
}

} // namespace pixtrawl

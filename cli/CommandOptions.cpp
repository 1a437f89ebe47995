/*
 * Parses the options that extract and clean share and turns them into a host filter, a picture
 * host name and a code page. take looks at one argument, stores its value and returns false for
 * anything it does not own, so callers can loop over the arguments and handle the rest.
 */
#include "CommandOptions.h"

#include "CliApp.h"
#include "extract/BuildSettings.h"
#include "extract/CodePage.h"
#include "extract/ExtractionMode.h"

namespace pixtrawl::cli {

bool CommandOptions::take(const std::vector<std::string>& args, std::size_t& i)
{
    const std::string& arg = args[i];
    if (arg == "--mode" || arg == "--host-filter") {
        const bool isMode = arg == "--mode";
        // The two options exclude each other in either order. Repeating the same one just
        // overwrites it: "--mode home --mode item" keeps item.
        if ((isMode && m_hostFilter) || (!isMode && m_mode))
            throw UsageError("--mode 与 --host-filter 只能选一个");
        const std::string value = OptionValue(args, i);
        // The mode name is checked when taken, so hostFilter can later dereference ModeFromName
        // without a check.
        if (isMode && !ModeFromName(value))
            throw UsageError("未知的模式：" + value + "（可选 custom、home、main、item）");
        (isMode ? m_mode : m_hostFilter) = value;
        return true;
    }
    // When --image-host is not allowed, this falls through to false, so the caller reports it as
    // unknown.
    if (arg == "--image-host" && m_allowPictureHost) {
        m_pictureHost = OptionValue(args, i);
        if (m_pictureHost->empty())
            throw UsageError("--image-host 不能为空");
        return true;
    }
    if (arg == "--codepage") {
        m_codePage = OptionValue(args, i);
        return true;
    }
    return false;
}

std::string CommandOptions::pictureHostName() const { return m_pictureHost.value_or(std::string(PictureHost)); }

std::string CommandOptions::hostFilter() const
{
    if (m_hostFilter)
        return *m_hostFilter;
    // An explicit --host-filter wins; otherwise the mode, or Custom when neither was given, builds
    // the filter from the picture host and DecorationHost.
    const ExtractionMode mode = m_mode ? *ModeFromName(*m_mode) : ExtractionMode::Custom;
    return HostFilterFor(mode, pictureHostName(), DecorationHost);
}

CodePage CommandOptions::page() const { return CodePage::namedOrSystem(m_codePage); }

} // namespace pixtrawl::cli

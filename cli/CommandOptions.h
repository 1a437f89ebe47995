#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pixtrawl {
class CodePage;
}

namespace pixtrawl::cli {

// The options that extract and clean share: how the host filter is chosen and the code page.
class CommandOptions final {
public:
    // --image-host is an option of extract only.
    explicit CommandOptions(bool allowPictureHost = false) : m_allowPictureHost(allowPictureHost) {}

    // Takes the option at args[i] when it is a shared one (advancing i past its value).
    bool take(const std::vector<std::string>& args, std::size_t& i);

    std::string hostFilter() const;
    std::string pictureHostName() const;
    CodePage page() const;

private:
    bool m_allowPictureHost;
    std::optional<std::string> m_mode;
    std::optional<std::string> m_hostFilter;
    std::optional<std::string> m_pictureHost;
    std::optional<std::string> m_codePage;
};

} // namespace pixtrawl::cli

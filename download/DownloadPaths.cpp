#include "DownloadPaths.h"

#include "extract/TextFunctions.h"

#include <array>
#include <filesystem>
#include <system_error>

namespace pixtrawl {

std::optional<std::string_view> KindExtension(std::string_view line)
{
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 3> Kinds = {{
        {"jpg", ".jpg"},
        {"gif", ".gif"},
        {"png", ".png"},
    }};
    for (const auto& [pattern, extension] : Kinds) {
        if (Contains(line, pattern))
            return extension;
    }
    return std::nullopt;
}

std::string DownloadFolderFor(std::string_view baseFolder, std::string_view dateStamp)
{
    std::string folder(baseFolder);
    folder += "/KtImg";
    folder += dateStamp;
    return folder;
}

std::string FileName(std::ptrdiff_t lineNumber, std::string_view extension)
{
    std::string name = std::to_string(lineNumber);
    name += extension;
    return name;
}

std::optional<std::string> MakeFolderPath(const std::string& path)
{
    if (path.empty())
        return "路径为空";
    namespace fs = std::filesystem;
    std::error_code error;
    fs::create_directories(fs::path(path), error);
    // create_directories reports no error for an existing file of that name.
    if (!error && !fs::is_directory(fs::path(path), error) && !error)
        error = std::make_error_code(std::errc::not_a_directory);
    if (error)
        return error.message();
    return std::nullopt;
}

} // namespace pixtrawl

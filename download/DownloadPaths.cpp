#include "DownloadPaths.h"

#include "PartFile.h"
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

std::string TargetPath(std::string_view folder, std::ptrdiff_t lineNumber, std::string_view extension)
{
    std::string path(folder);
    path += '/';
    path += std::to_string(lineNumber);
    path += extension;
    return path;
}

std::optional<std::string> MakeFreshFolder(const std::string& wanted, std::string& used)
{
    namespace fs = std::filesystem;
    used = wanted;
    if (wanted.empty())
        return "路径为空";
    if (const fs::path parent = fs::path(wanted).parent_path(); !parent.empty()) {
        if (auto reason = MakeFolderPath(parent.string()))
            return reason;
    }
    constexpr int MostRunsADay = 10'000;
    for (int run = 1; run <= MostRunsADay; ++run) {
        used = run == 1 ? wanted : wanted + "-" + std::to_string(run);
        std::error_code error;
        // Making the folder is atomic: of two runs, only one makes it.
        if (fs::create_directory(fs::path(used), error))
            return std::nullopt;
        if (error)
            return error.message();
        if (!fs::is_directory(fs::path(used), error))
            return error ? error.message() : std::make_error_code(std::errc::not_a_directory).message();
        PartFile::RemoveStale(used);
        if (fs::is_empty(fs::path(used), error))
            return std::nullopt;
        if (error)
            return error.message();
    }
    used = wanted;
    return "文件夹已用完";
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

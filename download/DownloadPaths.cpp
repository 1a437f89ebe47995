/*
 * Builds the run's folder and file names and makes folders. The kind test takes a line's
 * extension, a line's file name is its number with that extension, and a saved picture's name
 * swaps the planned extension for that of its actual format from one table, which
 * NamesForEveryFormat and IsSavedNameOf reuse to recognise a saved file.
 */
#include "DownloadPaths.h"

#include "extract/TextFunctions.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

namespace pixtrawl {

std::optional<std::string_view> KindExtension(std::string_view line)
{
    // Order matters: a line containing both "png" and "jpg" gets ".jpg", since "jpg" is tested
    // first.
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

namespace {

// One entry per format with its own extension; a format not listed, such as Unknown, keeps the
// planned name.
constexpr std::array<std::pair<PictureFormat, std::string_view>, 8> FormatExtensions = {{
    {PictureFormat::Jpeg, ".jpg"},
    {PictureFormat::Png, ".png"},
    {PictureFormat::Gif, ".gif"},
    {PictureFormat::WebP, ".webp"},
    {PictureFormat::Avif, ".avif"},
    {PictureFormat::Heic, ".heic"},
    {PictureFormat::Bmp, ".bmp"},
    {PictureFormat::Icon, ".ico"},
}};

std::string_view StemOf(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    // A leading dot counts as no extension: ".hidden" stays whole, "1.jpg" gives "1" and "a.b.png"
    // gives "a.b".
    return dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
}

} // namespace

std::string NameForFormat(std::string_view plannedName, PictureFormat format)
{
    for (const auto& [known, extension] : FormatExtensions) {
        if (known == format)
            return std::string(StemOf(plannedName)) + std::string(extension);
    }
    return std::string(plannedName);
}

std::vector<std::string> NamesForEveryFormat(std::string_view plannedName)
{
    std::vector<std::string> names;
    // One name per table entry: for "3.jpg" they are "3.jpg", "3.png", "3.gif" and so on to
    // "3.ico".
    for (const auto& [format, extension] : FormatExtensions)
        names.push_back(NameForFormat(plannedName, format));
    return names;
}

bool IsSavedNameOf(std::string_view plannedName, std::string_view name)
{
    // The planned name counts even when no table entry produces it, as for a video kept under its
    // planned name.
    if (name == plannedName)
        return true;
    const std::vector<std::string> names = NamesForEveryFormat(plannedName);
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::optional<std::string> MakeFolderPath(const std::string& path)
{
    // An empty path is refused with a reason before the file system is asked.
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

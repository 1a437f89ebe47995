/*
 * Makes a scratch folder per object below the system's temporary folder, named after the process
 * id and a counter, emptied when made and deleted with its contents when the object ends. Tests
 * write and read whole files in it in binary, and list everything below a folder as sorted
 * relative paths.
 */
#pragma once

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace pixtrawl::testing {

// A fresh folder below the system's temporary folder, removed with everything in it.
class TempFolder final {
public:
    TempFolder()
    {
        // Shared by every TempFolder in the process and atomic, so objects made on different
        // threads get different names; with pid 4321 the first two are pixtrawl-test-4321-0 and
        // pixtrawl-test-4321-1.
        static std::atomic<int> counter{0};
        m_path = std::filesystem::temp_directory_path() /
                 ("pixtrawl-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Clears whatever an earlier process with the same pid left there.
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder()
    {
        std::error_code ignored;
        // The error_code overload keeps the destructor from throwing.
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return (m_path / name).string(); }

    // Every entry below the folder (hidden files too), relative and sorted.
    std::vector<std::string> entries() const { return entriesOf(m_path); }

    static std::vector<std::string> entriesOf(const std::filesystem::path& folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            names.push_back(std::filesystem::relative(entry.path(), folder).string());
        // Sorting makes the list independent of the order the file system returns entries in;
        // folders appear too, as "a" before "a/b.jpg".
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path m_path;
};

inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    // A file that cannot be opened gives an empty string.
    content << in.rdbuf();
    return content.str();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& content)
{
    // The temporary stream truncates any existing file and is flushed and closed at the end of the
    // statement.
    std::ofstream(path, std::ios::binary) << content;
}

} // namespace pixtrawl::testing

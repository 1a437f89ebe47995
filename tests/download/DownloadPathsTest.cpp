/*
 * Checks the path helpers of the download code: which picture kind a line names, how the day
 * folder and file names are joined, how MakeFolderPath handles missing, existing and blocked
 * paths, and how a planned name's extension is swapped for that of the saved format. The
 * MakeFolderPath tests work in a per-process temporary root made in SetUp and removed in TearDown.
 */
#include "download/DownloadPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace pixtrawl {
namespace {

namespace fs = std::filesystem;

struct KindCase {
    const char* line;
    std::optional<std::string_view> extension;
};

TEST(KindTest, takesTheFirstOfJpgGifPngAnywhereInTheLineAndSkipsTheRest)
{
    // The search is for the bare letters, not a dot plus suffix, so a host or folder name such as
    // "jpg." or "giff/" counts. It is case-sensitive and checks jpg, then gif, then png, so
    // "a.png?x=gif" gives ".gif".
    const KindCase cases[] = {
        {"http://img.example.com/a.jpg", ".jpg"},
        {"http://img.example.com/a.png", ".png"},
        {"http://img.example.com/a.gif", ".gif"},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"http://img.example.com/a.jpg_400x400.png", ".jpg"},
        {"http://img.example.com/a.png?x=gif", ".gif"}, // gif is tested before png
        {"http://img.example.com/A.JPG", std::nullopt},
        {"http://img.example.com/a.jpeg", std::nullopt},
        {"http://jpg.example.com/pic", ".jpg"},
        {"http://img.example.com/a.jpg_.webp", ".jpg"},
        {"http://img.example.com/giff/a.bmp", ".gif"},
    };
    for (const KindCase& c : cases)
        EXPECT_EQ(KindExtension(c.line), c.extension) << c.line;
}

TEST(DownloadPaths, concatenateFolderStampAndLineNumberWithoutChangingSeparators)
{
    EXPECT_EQ(DownloadFolderFor("/home/u/pics", "20260921"), "/home/u/pics/KtImg20260921");
    // A trailing slash is not collapsed, so the result has "//".
    EXPECT_EQ(DownloadFolderFor("/home/u/pics/", "x"), "/home/u/pics//KtImgx");
    EXPECT_EQ(FileName(7, ".gif"), "7.gif");
    EXPECT_EQ(FileName(0, ".jpg"), "0.jpg");
    EXPECT_EQ(FileName(120, ".png"), "120.png");
}

class MakeFolderPathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id in the name keeps parallel test processes apart, and remove_all clears
        // anything left from an earlier run.
        m_root = fs::temp_directory_path() / ("pixtrawl-folder-" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root);
    }
    void TearDown() override { fs::remove_all(m_root); }

    fs::path m_root;
};

TEST_F(MakeFolderPathTest, makesMissingParentsAndAcceptsAnExistingFolder)
{
    const std::string folder = (m_root / "a" / "b" / "KtImg20260921").string();
    // nullopt means success, and a second call on the existing folder succeeds too.
    EXPECT_EQ(MakeFolderPath(folder), std::nullopt);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(MakeFolderPath(folder), std::nullopt);
}

TEST_F(MakeFolderPathTest, failsWithAReasonWhenAFileStandsInTheWay)
{
    std::ofstream(m_root / "file") << "x";
    EXPECT_NE(MakeFolderPath((m_root / "file").string()), std::nullopt);
    // A file standing in as a parent blocks the path just as one at the path itself does. An empty
    // path also returns a reason.
    EXPECT_NE(MakeFolderPath((m_root / "file" / "KtImg1").string()), std::nullopt);
    EXPECT_NE(MakeFolderPath(""), std::nullopt);
}

} // namespace
} // namespace pixtrawl

namespace pixtrawl {
namespace {

TEST(NameForFormat, keepsThePlannedStemAndTakesTheExtensionOfTheSavedFormat)
{
    struct Case {
        const char* planned;
        PictureFormat format;
        const char* saved;
    };
    // Only the text after the last dot is replaced ("1.5m 长款.jpg" keeps "1.5m"). A name without a
    // dot, or one that only starts with a dot, gets the extension added. Unknown keeps the name as
    // planned.
    const Case cases[] = {
        {"1.jpg", PictureFormat::Png, "1.png"},
        {"1.jpg", PictureFormat::Jpeg, "1.jpg"},
        {"12.gif", PictureFormat::WebP, "12.webp"},
        {"3.png", PictureFormat::Avif, "3.avif"},
        {"3.png", PictureFormat::Heic, "3.heic"},
        {"红色 (2).jpg", PictureFormat::Gif, "红色 (2).gif"},
        {"1.5m 长款.jpg", PictureFormat::Png, "1.5m 长款.png"},
        {"no extension", PictureFormat::Jpeg, "no extension.jpg"},
        {".hidden", PictureFormat::Jpeg, ".hidden.jpg"},
        {"1.mp4", PictureFormat::Unknown, "1.mp4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameForFormat(c.planned, c.format), c.saved) << c.planned;
    // Only checks that these six names are present, not that there are no others.
    const std::vector<std::string> every = NamesForEveryFormat("7.jpg");
    for (const char* name : {"7.jpg", "7.png", "7.gif", "7.webp", "7.avif", "7.heic"})
        EXPECT_NE(std::find(every.begin(), every.end(), name), every.end()) << name;
}

} // namespace
} // namespace pixtrawl

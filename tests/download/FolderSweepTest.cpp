/*
 * Tests the folder-sweep helpers on an open directory descriptor. RemoveDeadRunFolders is checked
 * with a lock probe that reports no working locks, so a folder's age alone decides. RemoveTree is
 * checked to remove symbolic links without following them into what they point at.
 */
#include "TempFolder.h"
#include "download/FileDescriptor.h"
#include "download/FolderSweep.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace pixtrawl {
namespace {

using Entries = std::vector<std::string>;
constexpr const char* Marker = ".marker";

void SetAge(const std::filesystem::path& path, std::time_t seconds)
{
    // Sets both access and modification time to now minus the given seconds. AT_SYMLINK_NOFOLLOW
    // would change a link itself rather than its target.
    const timespec times[2] = {{std::time(nullptr) - seconds, 0}, {std::time(nullptr) - seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

struct UnlockedCase {
    const char* name;
    std::time_t ageSeconds;
    bool stays;
};

class UnlockedSweepTest : public ::testing::TestWithParam<UnlockedCase> {};

// On a file system whose locks do not work, nothing tells a live run from a dead one:
// only what is older than a day goes.
TEST_P(UnlockedSweepTest, goesByTheFoldersAge)
{
    testing::TempFolder base;
    // Begins with the "run-" prefix passed to the sweep.
    const std::filesystem::path run = base.path() / "run-1-abcdef";
    std::filesystem::create_directory(run);
    testing::WriteFile(run / Marker, "");
    SetAge(run / Marker, GetParam().ageSeconds);
    // The marker and the folder are both backdated, so whichever time the sweep reads, the age is
    // the same.
    SetAge(run, GetParam().ageSeconds);
    FolderSweepRules rules;
    // Every lock probe reports that locks do not work.
    rules.tryLock = [](int) { return LockTry::NoLocks; };
    // O_DIRECTORY makes the open fail unless the path is a directory.
    const FileDescriptor baseFd(::open(base.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));

    RemoveDeadRunFolders(baseFd.get(), "run-", Marker, rules);

    EXPECT_EQ(std::filesystem::exists(run), GetParam().stays);
}

// An hour-old folder stays and a two-day-old one is removed.
INSTANTIATE_TEST_SUITE_P(Ages, UnlockedSweepTest,
                         ::testing::Values(UnlockedCase{"anHourOld", 3600, true},
                                           UnlockedCase{"twoDaysOld", 2 * 24 * 3600, false}),
                         [](const ::testing::TestParamInfo<UnlockedCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(RemoveTreeTest, removesLinksAsLinks_andLeavesTheirTargetsWhole)
{
    testing::TempFolder base;
    testing::TempFolder outside;
    testing::WriteFile(outside.path() / "keep.jpg", "x");
    std::filesystem::create_directories(base.path() / "tree/deep");
    testing::WriteFile(base.path() / "tree/deep/a", "a");
    // A folder link and a file link inside the tree, both pointing outside the base.
    std::filesystem::create_directory_symlink(outside.path(), base.path() / "tree/deep/folderLink");
    std::filesystem::create_symlink(outside.path() / "keep.jpg", base.path() / "tree/fileLink");
    const FileDescriptor baseFd(::open(base.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));

    EXPECT_TRUE(RemoveTree(baseFd.get(), "tree"));

    EXPECT_EQ(base.entries(), Entries{});
    // The links were removed as links; what they pointed at is still there.
    EXPECT_EQ(outside.entries(), Entries{"keep.jpg"});
}

} // namespace
} // namespace pixtrawl

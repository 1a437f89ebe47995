#include "TempFolder.h"
#include "download/LockedFile.h"
#include "download/RunFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <latch>
#include <set>
#include <thread>

namespace pixtrawl {
namespace {

namespace fs = std::filesystem;
using Entries = std::vector<std::string>;

class RunFolderTest : public ::testing::Test {
protected:
    std::string wanted() const { return m_base / "KtImgS"; }

    // Claims a fresh folder and gives the one claimed; fails the test when none could be.
    std::string claimFresh(RunFolder& folder) const
    {
        const auto reason = RunFolder::claimFresh(wanted(), folder);
        EXPECT_EQ(reason, std::nullopt) << *reason;
        return folder.path();
    }

    testing::TempFolder m_base;
};

TEST_F(RunFolderTest, runsStartedTogetherEachGetAFolderOfTheirOwn)
{
    // An empty folder of the day already there: the runs race for it as well.
    fs::create_directory(wanted());
    constexpr int Runs = 12;
    std::vector<RunFolder> folders(Runs);
    std::latch start(Runs);
    std::vector<std::thread> threads;
    for (RunFolder& folder : folders) {
        threads.emplace_back([&] {
            start.arrive_and_wait();
            RunFolder::claimFresh(wanted(), folder);
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    std::set<std::string> paths;
    for (const RunFolder& folder : folders) {
        EXPECT_TRUE(folder.claimed()) << folder.path();
        paths.insert(folder.path());
    }
    EXPECT_EQ(paths.size(), static_cast<std::size_t>(Runs));
    EXPECT_EQ(paths.count(wanted()), 1u);
    EXPECT_EQ(paths.count(wanted() + "-" + std::to_string(Runs)), 1u);
}

TEST_F(RunFolderTest, whateverIsNotAnEmptyFreeFolderCountsAsTaken)
{
    const fs::path outside = m_base.path() / "outside";
    fs::create_directory(outside);
    const struct {
        const char* name;
        std::function<void(const fs::path&)> place;
    } cases[] = {
        {"a link to an empty folder", [&](const fs::path& at) { fs::create_directory_symlink(outside, at); }},
        {"a dangling link", [&](const fs::path& at) { fs::create_symlink(outside / "gone", at); }},
        {"a file", [](const fs::path& at) { testing::WriteFile(at, "x"); }},
        {"a folder with a picture",
         [](const fs::path& at) {
             fs::create_directory(at);
             testing::WriteFile(at / "0.jpg", "x");
         }},
        {"a folder with a picture and a marker left by a killed run",
         [](const fs::path& at) {
             fs::create_directory(at);
             testing::WriteFile(at / "0.jpg", "x");
             testing::WriteFile(at / RunFolder::MarkerName, "12345\n");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.place(wanted());
        RunFolder folder;

        EXPECT_EQ(claimFresh(folder), wanted() + "-2");
        EXPECT_TRUE(testing::TempFolder::entriesOf(outside).empty());
        folder.release();
        std::error_code ignored;
        fs::remove_all(wanted(), ignored);
        fs::remove_all(wanted() + "-2", ignored);
    }
}

TEST_F(RunFolderTest, aFolderHeldByARunningRunIsTakenAndFreeAgainWhenItEnds)
{
    RunFolder first;
    ASSERT_EQ(claimFresh(first), wanted());
    EXPECT_EQ(testing::TempFolder::entriesOf(wanted()), Entries{RunFolder::MarkerName});
    {
        RunFolder second;
        EXPECT_EQ(claimFresh(second), wanted() + "-2");
        RunFolder exact;
        EXPECT_EQ(RunFolder::claimExisting(wanted(), exact), "另一次下载正在使用这个文件夹");
    }
    first.release();

    EXPECT_TRUE(testing::TempFolder::entriesOf(wanted()).empty());
    RunFolder third;
    EXPECT_EQ(claimFresh(third), wanted());
}

TEST_F(RunFolderTest, aMarkerThatNoRunHoldsIsStaleAndTakenOver)
{
    // A run killed before it fetched anything leaves its marker and a part file.
    fs::create_directory(wanted());
    testing::WriteFile(wanted() + "/" + RunFolder::MarkerName, "12345\n");

    RunFolder folder;
    EXPECT_EQ(claimFresh(folder), wanted());
    EXPECT_EQ(testing::TempFolder::entriesOf(wanted()), Entries{RunFolder::MarkerName});
}

TEST_F(RunFolderTest, anExactFolderGivenAsALinkIsRefused)
{
    const fs::path target = m_base.path() / "target";
    fs::create_directory(target);
    fs::create_directory_symlink(target, m_base.path() / "link");

    RunFolder folder;
    for (const std::string& path : {m_base / "link", m_base / "link/"}) {
        EXPECT_EQ(RunFolder::claimExisting(path, folder), "这是一个链接，不能用作下载文件夹") << path;
        EXPECT_FALSE(folder.claimed());
    }
    EXPECT_EQ(RunFolder::claimExisting(target.string() + "/", folder), std::nullopt);
}

TEST_F(RunFolderTest, partFilesOfDeadRunsInsideItemFoldersAreSwept_neverThroughALink)
{
    // A package run killed mid-video leaves its part file in the item's group folder. A
    // process id far above any the system hands out is that of no running process.
    const std::string deadPart = ".1.mp4.999999999-2.part";
    const std::string livePart = ".2.mp4." + std::to_string(::getpid()) + "-7.part";
    const fs::path outside = m_base.path() / "outside";
    fs::create_directories(outside);
    testing::WriteFile(outside / deadPart, "not ours");
    const fs::path folder = m_base.path() / "day";
    fs::create_directories(folder / "夏装/视频");
    testing::WriteFile(folder / "夏装/视频" / deadPart, "cut short");
    testing::WriteFile(folder / "夏装/视频" / livePart, "arriving");
    testing::WriteFile(folder / "夏装" / deadPart, "cut short");
    fs::create_directory_symlink(outside, folder / "夏装/link");

    RunFolder claimed;
    ASSERT_EQ(RunFolder::claimExisting(folder.string(), claimed), std::nullopt);

    EXPECT_FALSE(fs::exists(folder / "夏装/视频" / deadPart));
    EXPECT_FALSE(fs::exists(folder / "夏装" / deadPart));
    EXPECT_TRUE(fs::exists(folder / "夏装/视频" / livePart));
    EXPECT_TRUE(fs::is_symlink(folder / "夏装/link"));
    EXPECT_EQ(testing::TempFolder::entriesOf(outside), Entries{deadPart});
}

TEST_F(RunFolderTest, partFilesInAHeldFolderGoWhateverProcessIdTheyCarry_butAMarkerInTheMakingStays)
{
    // A run killed in a container, or before a reboot, left part files whose process ids
    // belong to running processes here: 1 is always running and never a download. Only a
    // run holding the folder writes in it, so they are dead all the same. A marker being
    // made is locked by its maker until it has its name.
    const fs::path folder = m_base.path() / "day";
    fs::create_directories(folder / "夏装/视频");
    const Entries reusedIds = {".1.mp4.1-2.part", "夏装/视频/.1.mp4.1-3.part", "夏装/.1.jpg.1-4.part"};
    for (const std::string& part : reusedIds)
        testing::WriteFile(folder / part, "cut short");
    const std::string making = ".pixtrawl-run.1-5.part";
    testing::WriteFile(folder / "夏装" / making, "1\n");
    const FileDescriptor maker(::open((folder / "夏装" / making).c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(TryLock(maker.get()), LockTry::Taken);

    RunFolder claimed;
    ASSERT_EQ(RunFolder::claimExisting(folder.string(), claimed), std::nullopt);

    for (const std::string& part : reusedIds)
        EXPECT_FALSE(fs::exists(folder / part)) << part;
    EXPECT_TRUE(fs::exists(folder / "夏装" / making));
}

TEST_F(RunFolderTest, aMarkerInTheMakingNotLockedYet_staysWhileItsMakerRuns)
{
    // Another run that passes through this folder on its way to a free one makes its
    // marker's part file first and locks it only then; the sweep may come in between.
    const fs::path folder = m_base.path() / "day";
    fs::create_directories(folder / "夏装");
    const std::string running = ".pixtrawl-run." + std::to_string(::getppid()) + "-1.part";
    const std::string gone = ".pixtrawl-run.999999999-2.part";
    for (const fs::path& part : {folder / running, folder / "夏装" / running, folder / gone})
        testing::WriteFile(part, "");

    RunFolder claimed;
    ASSERT_EQ(RunFolder::claimExisting(folder.string(), claimed), std::nullopt);

    EXPECT_TRUE(fs::exists(folder / running));
    EXPECT_TRUE(fs::exists(folder / "夏装" / running));
    EXPECT_FALSE(fs::exists(folder / gone));
}

TEST_F(RunFolderTest, aFolderInsideThatAnotherRunHolds_keepsThePartFilesItIsWriting)
{
    // package --folder F sweeps F's item folders; download --to F writes its day folder
    // inside F at the same time, under its own marker.
    const fs::path folder = m_base.path() / "shop";
    fs::create_directories(folder);
    RunFolder other;
    ASSERT_EQ(RunFolder::claimFresh((folder / "KtImgS").string(), other), std::nullopt);
    const std::string writing = ".0.jpg.1-7.part";
    testing::WriteFile(fs::path(other.path()) / writing, "arriving");
    const fs::path dead = folder / "夏装" / ".1.jpg.1-8.part";
    fs::create_directories(dead.parent_path());
    testing::WriteFile(dead, "cut short");

    RunFolder claimed;
    ASSERT_EQ(RunFolder::claimExisting(folder.string(), claimed), std::nullopt);

    EXPECT_TRUE(fs::exists(fs::path(other.path()) / writing));
    EXPECT_FALSE(fs::exists(dead));
}

} // namespace
} // namespace pixtrawl

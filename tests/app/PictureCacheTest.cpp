#include "grid/PictureCache.h"

#include "TempFolder.h"
#include "TestPictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>

namespace pixtrawl {
namespace {

using Entries = std::vector<std::string>;

// The cache below a temporary folder, with pictures put in as the downloader leaves them.
class PictureCacheTest : public ::testing::Test {
protected:
    std::string put(PictureCache& cache, const std::string& key, const std::string& bytes, bool fellBack = false)
    {
        const std::string name = cache.freshFileName();
        testing::WriteFile((cache.folder() + QLatin1Char('/') + QString::fromStdString(name)).toStdString(), bytes);
        cache.add(key, name, fellBack);
        return name;
    }
    KnownPicture copy(PictureCache& cache, const std::string& key, const std::string& name)
    {
        const FileDescriptor fd(::open(m_target.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        return cache.copyTo(key, fd.get(), name, PictureSaving{}).known;
    }

    testing::TempFolder m_base;
    testing::TempFolder m_target;
};

TEST_F(PictureCacheTest, aHeldPictureIsCopiedAndAMissingOneIsNot)
{
    PictureCache cache(QString::fromStdString(m_base.path().string()));
    const std::string jpeg = testing::FakeJpeg(3000, 'c');
    put(cache, "http://x/a.jpg", jpeg);
    put(cache, "original http://x/b.jpg_60x60.jpg", testing::FakePng(), true);

    EXPECT_EQ(copy(cache, "http://x/a.jpg", "0.jpg"), KnownPicture::AsAsked);
    EXPECT_EQ(copy(cache, "original http://x/b.jpg_60x60.jpg", "1.jpg"), KnownPicture::FellBack);
    EXPECT_EQ(copy(cache, "http://x/b.jpg_60x60.jpg", "2.jpg"), KnownPicture::Missing);
    // Saved as a download saves it: the PNG under the extension of its bytes.
    EXPECT_EQ(m_target.entries(), (Entries{"0.jpg", "1.png"}));
    EXPECT_EQ(testing::ReadFile(m_target / "0.jpg"), jpeg);
    EXPECT_EQ(testing::ReadFile(m_target / "1.png"), testing::FakePng());
}

TEST_F(PictureCacheTest, aPictureNoLongerWholeIsDroppedInsteadOfCopied)
{
    PictureCache cache(QString::fromStdString(m_base.path().string()));
    const std::string name = put(cache, "k", testing::FakeJpeg(3000));
    testing::WriteFile((cache.folder() + QLatin1Char('/') + QString::fromStdString(name)).toStdString(),
                       testing::FakeJpeg(3000).substr(0, 1500));

    EXPECT_EQ(copy(cache, "k", "0.jpg"), KnownPicture::Missing);
    EXPECT_EQ(m_target.entries(), Entries{});
    EXPECT_TRUE(cache.pathOf("k").isEmpty());
    EXPECT_EQ(cache.usedBytes(), 0);
}

TEST_F(PictureCacheTest, theBoundDropsTheLeastRecentlyUsedPicturesFirst)
{
    PictureCache cache(QString::fromStdString(m_base.path().string()), 10'000);
    put(cache, "a", testing::FakeJpeg(4000));
    const std::string b = put(cache, "b", testing::FakeJpeg(4000));
    EXPECT_FALSE(cache.pathOf("a").isEmpty()); // a is now used more recently than b

    put(cache, "c", testing::FakeJpeg(4000));

    EXPECT_TRUE(cache.pathOf("b").isEmpty());
    EXPECT_FALSE(QFile::exists(cache.folder() + QLatin1Char('/') + QString::fromStdString(b)));
    EXPECT_FALSE(cache.pathOf("a").isEmpty());
    EXPECT_FALSE(cache.pathOf("c").isEmpty());
    EXPECT_EQ(cache.usedBytes(), 8000);
    EXPECT_EQ(QDir(cache.folder()).entryList(QDir::Files).size(), 2);

    // One picture over the whole bound is not kept at all.
    put(cache, "huge", testing::FakeJpeg(12'000));
    EXPECT_TRUE(cache.pathOf("huge").isEmpty());
    EXPECT_LE(cache.usedBytes(), 10'000);
}

TEST_F(PictureCacheTest, theRunsFolderIsInTheUsersCacheFolderAndGoesWithTheCache)
{
    QStandardPaths::setTestModeEnabled(true);
    const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QString folder;
    {
        PictureCache cache;
        folder = cache.folder();
        ASSERT_FALSE(folder.isEmpty()) << cache.error().toStdString();
        EXPECT_TRUE(folder.startsWith(base + QLatin1Char('/'))) << folder.toStdString();
        put(cache, "a", testing::FakeJpeg());
    }
    EXPECT_FALSE(QDir(folder).exists());
    QStandardPaths::setTestModeEnabled(false);
}

// A process id that no process has: the sweep must not go by it either way.
qint64 EndedPid()
{
    QProcess ended;
    ended.start(QStringLiteral("true"));
    EXPECT_TRUE(ended.waitForStarted(10'000));
    const qint64 pid = ended.processId();
    EXPECT_TRUE(ended.waitForFinished(10'000));
    return pid;
}

// What stands in the cache's base folder before a window starts.
enum class Left {
    DeadRun,           // a crashed window's folder: its marker is there, unlocked
    LiveRunElsewhere,  // a window in another PID namespace: a dead pid, its marker locked
    LinkToAFolder,     // a link named like a dead run's folder, to a folder of the user's
    FolderWithoutMark, // named like a run's folder, but not made by the program
    DeadRunWithALink,  // a dead run's folder holding a link to a folder of the user's
    OtherFolder,
};

struct SweepCase {
    const char* name;
    Left left;
    bool folderStays;
};

class PictureCacheSweepTest : public ::testing::TestWithParam<SweepCase> {
protected:
    testing::TempFolder m_base;
    testing::TempFolder m_users; // never to be touched
};

TEST_P(PictureCacheSweepTest, theStartRemovesOnlyDeadRunsOfItsOwn_neverThroughALink)
{
    const SweepCase& c = GetParam();
    const std::filesystem::path left =
        m_base.path() /
        (c.left == Left::OtherFolder ? std::string("other") : "run-" + std::to_string(EndedPid()) + "-abcdef");
    testing::WriteFile(m_users.path() / "keep.jpg", testing::FakeJpeg());
    FileDescriptor heldMarker;
    if (c.left == Left::LinkToAFolder) {
        std::filesystem::create_directory_symlink(m_users.path(), left);
    } else {
        std::filesystem::create_directories(left / "sub");
        testing::WriteFile(left / "sub" / "0", "old picture");
    }
    if (c.left == Left::DeadRun || c.left == Left::LiveRunElsewhere || c.left == Left::DeadRunWithALink)
        testing::WriteFile(left / PictureCache::MarkerName, "1\n");
    if (c.left == Left::LiveRunElsewhere) {
        heldMarker.reset(::open((left / PictureCache::MarkerName).c_str(), O_RDWR | O_CLOEXEC));
        ASSERT_EQ(::flock(heldMarker.get(), LOCK_EX | LOCK_NB), 0);
    }
    if (c.left == Left::DeadRunWithALink)
        std::filesystem::create_directory_symlink(m_users.path(), left / "users");

    const PictureCache cache(QString::fromStdString(m_base.path().string()));
    ASSERT_FALSE(cache.folder().isEmpty()) << cache.error().toStdString();

    EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(left)), c.folderStays);
    EXPECT_EQ(testing::TempFolder::entriesOf(m_users.path()), Entries{"keep.jpg"});
}

INSTANTIATE_TEST_SUITE_P(Sweeps, PictureCacheSweepTest,
                         ::testing::Values(SweepCase{"deadRun", Left::DeadRun, false},
                                           SweepCase{"liveRunInAnotherPidNamespace", Left::LiveRunElsewhere, true},
                                           SweepCase{"linkNamedLikeADeadRun_goesAsALink", Left::LinkToAFolder, false},
                                           SweepCase{"folderWithoutTheMarker", Left::FolderWithoutMark, true},
                                           SweepCase{"deadRunHoldingALink", Left::DeadRunWithALink, false},
                                           SweepCase{"otherFolder", Left::OtherFolder, true}),
                         [](const ::testing::TestParamInfo<SweepCase>& info) { return std::string(info.param.name); });

TEST_F(PictureCacheTest, twoWindowsOnOneHome_keepEachOthersCache)
{
    const QString base = QString::fromStdString(m_base.path().string());
    PictureCache first(base);
    put(first, "a", testing::FakeJpeg(3000));

    const PictureCache second(base);

    ASSERT_FALSE(second.folder().isEmpty()) << second.error().toStdString();
    EXPECT_NE(second.folder(), first.folder());
    EXPECT_EQ(copy(first, "a", "0.jpg"), KnownPicture::AsAsked);
    EXPECT_EQ(m_base.entries().size(), 5u); // two folders, their markers and the picture
}

TEST_F(PictureCacheTest, anOriginalAndItsRenditionAreDifferentPictures)
{
    const std::string rendition = "http://x/a.jpg_430x430q90.jpg";
    EXPECT_NE(PictureCache::keyOf(rendition, PictureChoice::OriginalFirst),
              PictureCache::keyOf(rendition, PictureChoice::AsWritten));
    // An address without a rendition tail is its own original.
    EXPECT_EQ(PictureCache::keyOf("http://x/a.jpg", PictureChoice::OriginalFirst),
              PictureCache::keyOf("http://x/a.jpg", PictureChoice::AsWritten));
}

} // namespace
} // namespace pixtrawl

#include "PictureCache.h"

#include "TempFolder.h"
#include "TestPictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <fcntl.h>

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
    EXPECT_EQ(m_target.entries(), (Entries{"0.jpg", "1.jpg"}));
    EXPECT_EQ(testing::ReadFile(m_target / "0.jpg"), jpeg);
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

TEST_F(PictureCacheTest, foldersOfRunsThatEndedWithoutCleaningUpAreRemovedAtTheNextStart)
{
    QProcess ended;
    ended.start(QStringLiteral("true"));
    ASSERT_TRUE(ended.waitForStarted(10'000));
    const qint64 endedPid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished(10'000));
    const QString base = QString::fromStdString(m_base.path().string());
    const QString abandoned = base + QStringLiteral("/run-%1-abcdef").arg(endedPid);
    const QString running = base + QStringLiteral("/run-%1-ghijkl").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(QDir().mkpath(abandoned + QStringLiteral("/sub")));
    ASSERT_TRUE(QDir().mkpath(running));
    ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/other")));

    const PictureCache cache(base);

    EXPECT_FALSE(QDir(abandoned).exists());
    EXPECT_TRUE(QDir(running).exists());
    EXPECT_TRUE(QDir(base + QStringLiteral("/other")).exists());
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

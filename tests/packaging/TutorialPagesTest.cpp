// The tutorials built into the program: the start page links to them, the picture
// tutorial is a picture of the window, and the video page plays its video in the
// browser engine that the program uses.
#include "window/PageAddresses.h"

#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <unistd.h>

namespace pixtrawl::test {
namespace {

constexpr int EngineTimeoutMs = 30000;
constexpr qint64 MaxVideoBytes = 3 * 1024 * 1024;

QString Q(std::u16string_view text) { return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())); }

// "qrc:/x" names the resource ":/x".
QString ResourcePath(std::u16string_view address) { return Q(address).mid(3); }

QByteArray ReadResource(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

TEST(TutorialPagesTest, startPage_linksToBothTutorialsAndTheMarketplaces)
{
    const QString page = QString::fromUtf8(ReadResource(ResourcePath(StartPageAddress)));
    for (const QString& link : {Q(PictureTutorialAddress), Q(VideoTutorialAddress),
                                QStringLiteral("https://www.taobao.com"), QStringLiteral("https://www.tmall.com")})
        EXPECT_TRUE(page.contains(QStringLiteral("href=\"%1\"").arg(link))) << link.toStdString();
}

TEST(TutorialPagesTest, pictureTutorial_fitsTheBrowserPaneSoItShowsAtFullSize)
{
    // The pane is 577 pixels wide at the design size, less its scroll bar: a wider
    // picture would be shrunk until its captions cannot be read.
    const QImage picture(QStringLiteral(":/pixtrawl/tutorial-picture.png"));
    ASSERT_FALSE(picture.isNull());
    EXPECT_LE(picture.width(), 560);
    EXPECT_GE(picture.width(), 480);
    // One column of the steps with the parts of the window they are about.
    EXPECT_GT(picture.height(), 2 * picture.width());
}

TEST(TutorialPagesTest, pictureTutorial_isAPageThatShowsThePictureUnshrunkAndScrolls)
{
    // A bare picture would open as the engine's picture view, shrunk to the pane's height.
    ASSERT_TRUE(Q(PictureTutorialAddress).endsWith(QStringLiteral(".html")));
    const QString page = QString::fromUtf8(ReadResource(ResourcePath(PictureTutorialAddress)));
    EXPECT_TRUE(page.contains(QStringLiteral("<img id=\"tutorial\" src=\"tutorial-picture.png\"")));
    EXPECT_TRUE(page.contains(QStringLiteral("max-height: none")));
    EXPECT_FALSE(page.contains(QStringLiteral("overflow: hidden")));
}

TEST(TutorialPagesTest, videoTutorial_isASmallWebM)
{
    const QByteArray video = ReadResource(QStringLiteral(":/pixtrawl/tutorial-video.webm"));
    EXPECT_TRUE(video.startsWith("\x1A\x45\xDF\xA3")) << "no EBML header";
    EXPECT_TRUE(video.contains("webm"));
    EXPECT_LE(video.size(), MaxVideoBytes);
    EXPECT_GT(video.size(), 10000);
}

TEST(TutorialPagesTest, windowIcon_isBuiltIn)
{
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QImage icon(QStringLiteral(":/pixtrawl/icons/pixtrawl-%1.png").arg(size));
        EXPECT_EQ(icon.size(), QSize(size, size)) << size;
    }
}

QString Evaluate(QWebEnginePage& page, const QString& script)
{
    QString result;
    bool done = false;
    page.runJavaScript(script, [&](const QVariant& value) {
        result = value.toString();
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, EngineTimeoutMs)) << script.toStdString();
    return result;
}

TEST(TutorialPagesTest, videoPage_playsItsVideoInTheEngine)
{
    // The engine's sandbox refuses to run as root; the tests run as root on CI.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QWebEngineView view;
    view.resize(800, 600);
    view.show();
    QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
    view.load(QUrl(Q(VideoTutorialAddress)));
    ASSERT_TRUE(loaded.wait(EngineTimeoutMs));
    ASSERT_TRUE(loaded.takeFirst().at(0).toBool());

    // Start it muted, then wait until it has played a little or failed.
    const QString state = QStringLiteral(
        "(function() { const v = document.querySelector('video');"
        " if (!v) return 'no video';"
        " if (v.error) return 'error ' + v.error.code;"
        " return v.currentTime > 0.5 ? 'playing ' + v.videoWidth + ' ' + Math.round(v.duration) : ''; })()");
    Evaluate(*view.page(), QStringLiteral("const v = document.querySelector('video'); v.muted = true; v.play(); 0"));
    QString last;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !(last = Evaluate(*view.page(), state)).isEmpty(); }, EngineTimeoutMs));
    ASSERT_TRUE(last.startsWith(QStringLiteral("playing "))) << last.toStdString();
    const QStringList figures = last.split(u' ');
    EXPECT_EQ(figures.at(1), QStringLiteral("1084")) << "the video shows the whole window";
    EXPECT_GE(figures.at(2).toInt(), 20) << "seconds";
}

} // namespace
} // namespace pixtrawl::test

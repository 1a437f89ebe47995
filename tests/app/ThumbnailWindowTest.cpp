// The tab "缩略图" in the window: the source list's pictures with their sizes, the
// ticks and the filter, and "下载保存" of the ticked lines only; served from 127.0.0.1.
#include "EncodedPictures.h"
#include "TempFolder.h"
#include "TestHttpServer.h"
#include "WindowTest.h"

#include "widgets/SourceListEdit.h"
#include "grid/ThumbnailModel.h"
#include "grid/ThumbnailPane.h"
#include "grid/ThumbnailView.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QSpinBox>
#include <QApplication>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <set>

namespace pixtrawl::test {
namespace {

using pixtrawl::testing::CannedResponse;
using pixtrawl::testing::TempFolder;
using pixtrawl::testing::TestHttpServer;
using State = ThumbnailModel::State;

// A real picture of that size, as Qt writes the format.
std::string EncodedPicture(int width, int height, const char* format)
{
    // The fill hue comes from the size, as (width * 7 + height) mod 360; for example 640 by 480
    // gives 4960 mod 360 = 280. Different sizes therefore give different pictures.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((width * 7 + height) % 360, 200, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The image is encoded into the byte array through the buffer, in the format named by the
    // caller.
    image.save(&buffer, format);
    return bytes.toStdString();
}

// Every test starts with a started window whose picture cache lies in a temporary folder and whose
// opened folders are recorded. m_pane and m_model are looked up only after start, once the window
// has built them.
class ThumbnailWindowTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        m_desktop.recordOpenedFolders();
        WindowEnvironment environment = testEnvironment();
        // The cache lives under m_cacheBase so that the last test can count what a run writes
        // there and see it removed.
        environment.pictureCacheFolder = QFile::decodeName(m_cacheBase.path().c_str());
        create(environment);
        start();
        m_pane = find<ThumbnailPane>("thumbnailPane");
        m_model = m_pane->model();
    }

    // Bringing the grid tab to the front is what makes the pane take the source lines and fetch
    // them.
    void showGrid() { find<QTabWidget>("listTabs")->setCurrentWidget(m_pane); }
    // That many picture lines in the source list, none of them served, and the grid open.
    void showPictureLines(int count)
    {
        std::string list;
        for (int i = 0; i < count; ++i)
            list += m_server.url("/p" + std::to_string(i) + ".jpg") + "\r\n";
        setSourceList(list);
        showGrid();
    }
    // True once no row is waiting or fetching, but false on an empty grid, so a wait cannot pass
    // before the lines have been taken.
    bool allArrived() const
    {
        for (int row = 0; row < m_model->rowCount(); ++row) {
            const auto state = static_cast<State>(m_model->index(row).data(ThumbnailModel::StateRole).toInt());
            if (state == State::Waiting || state == State::Fetching)
                return false;
        }
        // Reached with no row waiting or fetching; the grid must also hold at least one row.
        return m_model->rowCount() > 0;
    }
    QVariant at(int row, int role) const { return m_model->index(row).data(role); }
    std::vector<std::ptrdiff_t> lineNumbers() const
    {
        std::vector<std::ptrdiff_t> numbers;
        for (int row = 0; row < m_model->rowCount(); ++row)
            numbers.push_back(at(row, ThumbnailModel::LineNumberRole).toLongLong());
        return numbers;
    }
    void clickEntry(int row, Qt::KeyboardModifiers modifiers = {})
    {
        ThumbnailView* view = m_pane->view();
        // Clicks the centre of the entry's rectangle on the viewport, with the modifiers a user
        // would hold down.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, view->visualRect(m_model->index(row)).center());
    }
    // The dated folder that a download creates under m_base for the fixed test day.
    std::filesystem::path dayFolder() const { return m_base.path() / "KtImg20260921"; }

    TestHttpServer m_server;
    TempFolder m_base;
    TempFolder m_cacheBase;
    ThumbnailPane* m_pane = nullptr;
    ThumbnailModel* m_model = nullptr;
};

TEST_F(ThumbnailWindowTest, theGridShowsTheSourceListsPicturesWithTheirSizesAndWhyOthersFailed)
{
    m_server.serve("/wide.jpg", CannedResponse::withBody(EncodedPicture(640, 480, "JPG")));
    m_server.serve("/icon.png", CannedResponse::withBody(EncodedPicture(60, 60, "PNG")));
    // A body that is HTML, not a picture.
    m_server.serve("/page.png", CannedResponse::withBody("<html>login</html>"));
    setSourceList(m_server.url("/wide.jpg") + "\r\nnot a picture\r\n" + m_server.url("/icon.png") + "\r\n" +
                  m_server.url("/gone.jpg") + "\r\n" + m_server.url("/page.png") + "\r\n");
    // Past the moment the grid waits for after an edit: a hidden grid that followed the
    // edit would have taken the lines by then.
    auto* followDelay = m_pane->findChild<QTimer*>(QStringLiteral("followDelay"));
    ASSERT_NE(followDelay, nullptr);
    ASSERT_TRUE(followDelay->isActive());
    ASSERT_TRUE(QTest::qWaitFor([followDelay] { return !followDelay->isActive(); }));
    EXPECT_EQ(m_model->rowCount(), 0) << "a grid nobody looks at takes no lines";
    EXPECT_EQ(m_server.totalRequestCount(), 0) << "nothing is fetched for a grid nobody looks at";

    // The first picture is held back, so its cell is measured while it is still waiting.
    m_server.hold("/wide.jpg");
    showGrid();
    // Every cell has room for a thumbnail and its caption, though the first was laid out
    // while it waited for its picture.
    ThumbnailView* view = m_pane->view();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return m_model->rowCount() == 4 && view->visualRect(m_model->index(0)).isValid(); }));
    const QSize waitingCell = view->visualRect(m_model->index(0)).size();
    m_server.release("/wide.jpg");

    ASSERT_TRUE(QTest::qWaitFor([this] { return allArrived(); }, 20'000));
    // A cell is at least 150 wide and 150 plus one text line high, and the waiting cell is the
    // same size as a finished one.
    EXPECT_GE(waitingCell.width(), 150);
    EXPECT_GE(waitingCell.height(), 150 + view->fontMetrics().height());
    EXPECT_EQ(view->visualRect(m_model->index(3)).size(), waitingCell);
    EXPECT_EQ(lineNumbers(), (std::vector<std::ptrdiff_t>{0, 2, 3, 4}));
    EXPECT_EQ(at(0, ThumbnailModel::SizeRole).toSize(), QSize(640, 480));
    EXPECT_EQ(at(1, ThumbnailModel::SizeRole).toSize(), QSize(60, 60));
    const QPixmap thumbnail = at(0, Qt::DecorationRole).value<QPixmap>();
    // The thumbnail fits 150 wide and keeps its aspect: 150 * 480 / 640 = 112.5, which is cut to
    // 112.
    EXPECT_EQ(thumbnail.size(), QSize(150, 112));
    EXPECT_TRUE(at(0, Qt::DisplayRole).toString().startsWith(QStringLiteral("0  640×480  ")));
    EXPECT_EQ(at(2, ThumbnailModel::ReasonRole).toString(), QStringLiteral("HTTP 404"));
    // The HTML body is reported as "不是图片", while the 404 is reported with its status.
    EXPECT_EQ(at(3, ThumbnailModel::ReasonRole).toString(), QStringLiteral("不是图片"));
}

TEST_F(ThumbnailWindowTest, theGridFollowsEditsOfTheSourceListBeforeTheyAreConfirmed)
{
    m_server.serve("/a.jpg", CannedResponse::withBody(EncodedPicture(300, 200, "JPG")));
    m_server.serve("/b.png", CannedResponse::withBody(EncodedPicture(20, 30, "PNG")));
    showGrid();
    setSourceList(m_server.url("/a.jpg") + "\r\n");
    ASSERT_TRUE(QTest::qWaitFor([this] { return allArrived(); }, 20'000));

    // As typed: 图片列表 is not touched, the grid follows.
    find<SourceListEdit>("sourceList")->appendPlainText(QString::fromStdString(m_server.url("/b.png")));

    // The appended line gives a second row without confirming. The picture list stays empty, and
    // the first picture is not fetched again.
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_model->rowCount() == 2 && allArrived(); }, 20'000));
    EXPECT_EQ(at(1, ThumbnailModel::SizeRole).toSize(), QSize(20, 30));
    EXPECT_EQ(pictureEntries(), std::vector<std::string>{});
    EXPECT_EQ(m_server.requestCount("/a.jpg"), 1);
}

TEST_F(ThumbnailWindowTest, downloadSavesOnlyTheTickedLinesFromTheCacheAndCountsTheUntickedOnes)
{
    std::string list;
    for (int i = 0; i < 6; ++i) {
        const std::string path = "/p" + std::to_string(i) + ".jpg";
        // Pictures 1 and 4 are small.
        const int side = i == 1 || i == 4 ? 100 : 400;
        m_server.serve(path, CannedResponse::withBody(EncodedPicture(side, side, "JPG")));
        list += m_server.url(path) + "\r\n";
    }
    setSourceList(list);
    showGrid();
    ASSERT_TRUE(QTest::qWaitFor([this] { return allArrived(); }, 20'000));

    clickEntry(0);                    // unticks 0
    clickEntry(2);                    // unticks 2, the range's anchor
    clickEntry(3, Qt::ShiftModifier); // 3 as 2: unticked
    clickEntry(3);                    // ticked again
    m_pane->minimumWidthBox()->setValue(300);
    m_pane->minimumHeightBox()->setValue(300);
    m_pane->filterBox()->setChecked(true); // unticks and dims 1 and 4
    EXPECT_TRUE(at(1, ThumbnailModel::DimmedRole).toBool());
    EXPECT_EQ(m_model->untickedLines(), (std::vector<std::ptrdiff_t>{0, 1, 2, 4}));
    m_pane->view()->setCurrentIndex(m_model->index(5));
    QTest::keyClick(m_pane->view(), Qt::Key_Space);
    EXPECT_EQ(m_model->untickedLines(), (std::vector<std::ptrdiff_t>{0, 1, 2, 4, 5}));
    QTest::keyClick(m_pane->view(), Qt::Key_Space);
    EXPECT_EQ(m_model->untickedLines(), (std::vector<std::ptrdiff_t>{0, 1, 2, 4}));
    // The folder picker answers with m_base, and the download makes its dated folder inside it.
    m_desktop.setNextFolder(QFile::decodeName(m_base.path().c_str()));

    download();

    EXPECT_EQ(TempFolder::entriesOf(dayFolder()), (std::vector<std::string>{"3.jpg", "5.jpg"}));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(m_server.requestCount("/p" + std::to_string(i) + ".jpg"), 1) << "fetched once, for the grid: " << i;
    ASSERT_EQ(shownBoxes().size(), 1u);
    // The box names the saved count and the folder, then the four unticked lines.
    EXPECT_EQ(shownBoxes()[0].text, QStringLiteral("图片下载完成！\n已保存 2 张到 ") +
                                        QFile::decodeName(dayFolder().c_str()) +
                                        QStringLiteral("\n未勾选 4 张，没有下载"));
}

TEST_F(ThumbnailWindowTest, withOriginalsAskedTheGridShowsTheOriginalsAndTheDownloadTakesThemFromTheCache)
{
    m_server.serve("/a.jpg", CannedResponse::withBody(EncodedPicture(800, 600, "JPG")));
    // "a" has both the small picture and the original behind it.
    m_server.serve("/a.jpg_60x60.jpg", CannedResponse::withBody(EncodedPicture(60, 60, "JPG")));
    // No original behind this one: the line's own picture stands in, as 下载原图 does.
    m_server.serve("/b.jpg_60x60.jpg", CannedResponse::withBody(EncodedPicture(60, 45, "JPG")));
    setSourceList(m_server.url("/a.jpg_60x60.jpg") + "\r\n" + m_server.url("/b.jpg_60x60.jpg") + "\r\n");
    // Originals are asked for before the grid opens, so the small picture of "a" is never
    // requested.
    find<QCheckBox>("originalsBox")->setChecked(true);
    showGrid();

    ASSERT_TRUE(QTest::qWaitFor([this] { return allArrived(); }, 20'000));
    // The grid shows the size of the original of "a" and the size of the small picture of "b".
    EXPECT_EQ(at(0, ThumbnailModel::SizeRole).toSize(), QSize(800, 600));
    EXPECT_EQ(at(1, ThumbnailModel::SizeRole).toSize(), QSize(60, 45));
    EXPECT_EQ(m_server.requestCount("/a.jpg_60x60.jpg"), 0);
    m_desktop.setNextFolder(QFile::decodeName(m_base.path().c_str()));

    download();

    // The saved files have the same sizes as the grid showed.
    EXPECT_EQ(QImage(QString::fromStdString((dayFolder() / "0.jpg").string())).size(), QSize(800, 600));
    EXPECT_EQ(QImage(QString::fromStdString((dayFolder() / "1.jpg").string())).size(), QSize(60, 45));
    EXPECT_EQ(m_server.requestCount("/a.jpg"), 1);
    EXPECT_EQ(m_server.requestCount("/b.jpg"), 1);
    EXPECT_EQ(m_server.requestCount("/b.jpg_60x60.jpg"), 1);
    ASSERT_EQ(shownBoxes().size(), 1u);
    EXPECT_TRUE(shownBoxes()[0].text.contains(QStringLiteral("其中原图 1 张，1 张取不到原图")))
        << shownBoxes()[0].text.toStdString();
}

TEST_F(ThumbnailWindowTest, theGridShowsWebpAndAvifPicturesAndTheDownloadSavesThemAsJpegOrAsTheyCame)
{
    using pixtrawl::testing::Encoded;
    // These come from the support library's encoder, not from the local helper above.
    const std::string webp = pixtrawl::testing::EncodedPicture(Encoded::WebpLossy, 320, 240);
    const std::string avif = pixtrawl::testing::EncodedPicture(Encoded::Avif, 200, 100);
    m_server.serve("/a.jpg_.webp", CannedResponse::withBody(webp));
    m_server.serve("/b.jpg_.avif", CannedResponse::withBody(avif));
    setSourceList(m_server.url("/a.jpg_.webp") + "\r\n" + m_server.url("/b.jpg_.avif") + "\r\n");
    showGrid();

    ASSERT_TRUE(QTest::qWaitFor([this] { return allArrived(); }, 20'000));
    EXPECT_EQ(at(0, ThumbnailModel::SizeRole).toSize(), QSize(320, 240));
    EXPECT_EQ(at(1, ThumbnailModel::SizeRole).toSize(), QSize(200, 100));
    // Both thumbnails fit 150 wide: 240 scaled by 150 / 320 is 112.5, cut to 112, and 100 scaled
    // by 150 / 200 is 75.
    EXPECT_EQ(at(0, Qt::DecorationRole).value<QPixmap>().size(), QSize(150, 112));
    EXPECT_EQ(at(1, Qt::DecorationRole).value<QPixmap>().size(), QSize(150, 75));
    // The size the server sent, before any conversion.
    EXPECT_EQ(at(0, Qt::DisplayRole).toString(), QStringLiteral("0  320×240  %1 KB").arg((webp.size() + 1023) / 1024));
    EXPECT_TRUE(at(1, Qt::DisplayRole).toString().startsWith(QStringLiteral("1  200×100  ")));

    m_desktop.setNextFolder(QFile::decodeName(m_base.path().c_str()));
    download();

    // Taken from the cache, converted as a fetch would be.
    EXPECT_EQ(TempFolder::entriesOf(dayFolder()), (std::vector<std::string>{"0.jpg", "1.jpg"}));
    // The saved file is read with JPG forced, which shows it really is a JPEG of the same size.
    EXPECT_EQ(QImage(QString::fromStdString((dayFolder() / "0.jpg").string()), "JPG").size(), QSize(320, 240));
    // The download took the picture from the cache, so it was fetched only once.
    EXPECT_EQ(m_server.requestCount("/a.jpg_.webp"), 1);
    ASSERT_EQ(shownBoxes().size(), 1u);
    EXPECT_TRUE(shownBoxes()[0].text.contains(QStringLiteral("其中 2 张由 WebP、AVIF、HEIC 转为 JPEG、PNG 或 GIF")))
        << shownBoxes()[0].text.toStdString();

    // 保留原格式: the next run keeps them, and the choice is remembered.
    auto* keep = find<QCheckBox>("keepFormatBox");
    EXPECT_FALSE(keep->isChecked());
    keep->setChecked(true);
    m_desktop.setNextFolder(QFile::decodeName(m_base.path().c_str()));
    download();

    // The first dated folder already exists, so the second download gets the same name with "-2".
    const std::filesystem::path second = m_base.path() / "KtImg20260921-2";
    EXPECT_EQ(TempFolder::entriesOf(second), (std::vector<std::string>{"0.webp", "1.avif"}));
    // With the format kept, the saved files are byte for byte what the server sent.
    EXPECT_EQ(pixtrawl::testing::ReadFile(second / "0.webp"), webp);
    EXPECT_EQ(pixtrawl::testing::ReadFile(second / "1.avif"), avif);
    // The checkbox choice is written to this run's settings file under download/keepFormat.
    EXPECT_TRUE(QSettings(settingsPath(), QSettings::IniFormat).value("download/keepFormat").toBool());
}

// Where the view shows an entry whole, label included.
bool ShownWhole(ThumbnailView* view, const QModelIndex& index)
{
    // An entry that is only partly in sight counts as not whole.
    return view->viewport()->rect().contains(view->visualRect(index));
}

TEST_F(ThumbnailWindowTest, onAScreen1024By600_theOpenGridShowsTwoWholeRowsOfTilesInEveryMode)
{
    // What a window manager gives a maximized window there, below a title bar.
    m_window->setWindowState(Qt::WindowNoState);
    // The window is taken out of its maximized state before the resize, because a maximized window
    // would ignore it.
    m_window->resize(1024, 570);
    showPictureLines(30);
    ThumbnailView* view = m_pane->view();
    // Each mode may lay the window out differently, so the grid is shown again and measured in
    // each one.
    for (const char* mode : {"customModeButton", "itemPageModeButton"}) {
        click(mode);
        showGrid();
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return m_model->rowCount() == 30 && view->visualRect(m_model->index(29)).isValid();
        })) << mode;
        // Lets the pending layout finish before the rectangles are measured.
        QApplication::processEvents();
        // Whole entries are grouped by their top edge; each distinct top is one row shown whole.
        std::set<int> wholeRows;
        for (int row = 0; row < m_model->rowCount(); ++row)
            if (ShownWhole(view, m_model->index(row)))
                wholeRows.insert(view->visualRect(m_model->index(row)).top());
        EXPECT_GE(wholeRows.size(), 2u) << mode << ": view " << view->viewport()->height() << " px high";
        // While the grid is shown, the code area is hidden so the grid has the side's whole
        // height.
        EXPECT_FALSE(find<QWidget>("codeArea")->isVisible()) << mode << ": the grid takes the side's whole height";
    }
    find<QTabWidget>("listTabs")->setCurrentIndex(0);
    EXPECT_TRUE(find<QWidget>("codeArea")->isVisible()) << "the code area is back with the other tabs";
}

TEST_F(ThumbnailWindowTest, aClickOnATilePartlyInSight_ticksItAndLeavesTheViewWhereItIs)
{
    showPictureLines(40);
    ThumbnailView* view = m_pane->view();
    // Forty entries are more than fit, so the view can scroll.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_model->rowCount() == 40 && view->verticalScrollBar()->maximum() > 0; }));
    // Scrolled so that a row stands cut at the view's bottom edge.
    view->verticalScrollBar()->setValue(view->gridSize().height() / 2);
    const int scrolled = view->verticalScrollBar()->value();
    int cut = -1;
    // Looks for the first cell that overlaps the viewport but is cut off below its bottom edge.
    for (int row = 0; row < m_model->rowCount() && cut < 0; ++row) {
        const QRect cell = view->visualRect(m_model->index(row));
        if (cell.intersects(view->viewport()->rect()) && !ShownWhole(view, m_model->index(row)) &&
            cell.bottom() > view->viewport()->rect().bottom())
            cut = row;
    }
    ASSERT_GE(cut, 0);
    // The click lands on the part of the cell that is in sight.
    const QRect inSight = view->visualRect(m_model->index(cut)).intersected(view->viewport()->rect());
    const bool tickedBefore = at(cut, Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;

    // The list view scrolls a clicked entry into sight once the double click's time is
    // over; shortened here, and waited past.
    const int doubleClickTime = QApplication::doubleClickInterval();
    // The old interval is kept and put back after the wait, so later tests see the usual
    // double-click time.
    QApplication::setDoubleClickInterval(20);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, inSight.center());
    bool pastTheDelayedScroll = false;
    QTimer::singleShot(QApplication::doubleClickInterval() + 200, [&] { pastTheDelayedScroll = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return pastTheDelayedScroll; }));
    QApplication::setDoubleClickInterval(doubleClickTime);

    // The view has not scrolled to bring the cut entry into sight, but the click still toggled its
    // tick.
    EXPECT_EQ(view->verticalScrollBar()->value(), scrolled);
    EXPECT_NE(at(cut, Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked, tickedBefore);
    // The keys still bring the entry they move to into sight.
    view->setCurrentIndex(m_model->index(39));
    EXPECT_TRUE(ShownWhole(view, m_model->index(39)));
}

TEST_F(ThumbnailWindowTest, theRunsCacheFolderIsRemovedWithTheWindow)
{
    m_server.serve("/a.jpg", CannedResponse::withBody(EncodedPicture(30, 30, "JPG")));
    setSourceList(m_server.url("/a.jpg") + "\r\n");
    showGrid();
    ASSERT_TRUE(QTest::qWaitFor([this] { return allArrived(); }, 20'000));
    // The run's folder, its marker and its picture.
    EXPECT_EQ(TempFolder::entriesOf(m_cacheBase.path()).size(), 3u);

    // Destroying the window must empty the cache base, removing the folder, its marker and the
    // picture.
    m_window.reset();

    EXPECT_EQ(TempFolder::entriesOf(m_cacheBase.path()), std::vector<std::string>{});
}

} // namespace
} // namespace pixtrawl::test

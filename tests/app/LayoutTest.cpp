/*
 * Checks the main window's geometry, captions, colours, focus order and splitter behaviour at the
 * designed size. It also checks where WindowPlacement puts a window on screens of several sizes,
 * and how the layout copes with a small maximized screen. LayoutTest builds and starts the window
 * in SetUp, so each of its cases begins from a fresh window. DesktopColoursTest and
 * SmallScreenTest build their own window, after first changing the application palette or the
 * screen area. Widgets are found by object name, and positions that cross parents are compared
 * after mapTo into one shared widget's coordinates.
 */
#include "WindowTest.h"

#include "widgets/SnapSplitter.h"
#include "window/WindowPlacement.h"

#include <QApplication>
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitterHandle>
#include <QStatusBar>

#include <algorithm>
#include <cmath>

namespace pixtrawl::test {
namespace {

class LayoutTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        createAndStart();
        // Flushes pending layout and resize events so the geometry each case reads is settled.
        QApplication::processEvents();
    }

    // Drags the splitter's handle so that the left side would be the given width.
    void dragSplitterTo(int leftWidth)
    {
        auto* splitter = find<SnapSplitter>("splitter");
        // Index 1 is the first handle between two widgets; QSplitter never shows the handle at
        // index 0.
        QSplitterHandle* handle = splitter->handle(1);
        const QPoint grip(handle->width() / 2, handle->height() / 2);
        // The press lands at the handle's centre and the move at a splitter x of leftWidth plus
        // half a handle, so the grip offset is kept and the handle's left edge ends at leftWidth.
        // With a 4 px handle and leftWidth 300, the press is at handle x 2 and the target at
        // splitter x 302, mapped back into handle coordinates.
        const QPoint target = handle->mapFrom(splitter, QPoint(leftWidth + handle->width() / 2, grip.y()));
        auto send = [handle](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
            // sendEvent delivers each event synchronously to the handle, so the whole drag is done
            // when this method returns and no real cursor is needed.
            QMouseEvent event(type, at, handle->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
            QApplication::sendEvent(handle, &event);
        };
        send(QEvent::MouseButtonPress, grip, Qt::LeftButton);
        send(QEvent::MouseMove, target, Qt::LeftButton);
        // The release carries no held buttons, because the left one is the button being released.
        send(QEvent::MouseButtonRelease, target, Qt::NoButton);
    }
};

TEST_F(LayoutTest, designSize_givesTheStripsAndSidesTheirPlaces)
{
    // The two sides below add up to 1080, four less than this width.
    EXPECT_EQ(m_window->centralWidget()->width(), 1084);
    // QMainWindow keeps the status bar outside the central widget, so its 19 px are added back.
    EXPECT_EQ(m_window->centralWidget()->height() + m_window->statusBar()->height(), 662);
    EXPECT_EQ(find<QWidget>("topStrip")->height(), 49);
    EXPECT_EQ(find<QWidget>("leftSide")->width(), 501);
    EXPECT_EQ(find<QWidget>("browserFrame")->width(), 579);
    EXPECT_EQ(find<QWidget>("codeAreaTitle")->height(), 30);
    EXPECT_EQ(find<QWidget>("codeArea")->height(), 226);
    EXPECT_EQ(find<QWidget>("pictureListTitle")->height(), 30);
    EXPECT_EQ(find<QProgressBar>("progressBar")->height(), 19);
    EXPECT_EQ(find<QWidget>("statusBar")->height(), 19);
    for (const char* name : {"parseButton", "downloadButton"})
        EXPECT_EQ(find<QWidget>(name)->size(), QSize(90, 28)) << name;
    EXPECT_EQ(find<QWidget>("itemButton")->size(), QSize(100, 28));
    // The item-page mode adds the address row to the strip.
    m_window->setMode(ExtractionMode::ItemPage);
    QApplication::processEvents();
    // 77 is the plain 49 plus 28, the height of the command buttons.
    EXPECT_EQ(find<QWidget>("topStrip")->height(), 77);
    // The status bar keeps its height while the strip grows.
    EXPECT_EQ(find<QWidget>("statusBar")->height(), 19);
}

TEST_F(LayoutTest, topStrip_readsModesAndCommandsFromLeftToRight_andTheAddressBelowThem)
{
    m_window->setMode(ExtractionMode::ItemPage);
    QApplication::processEvents();
    // Starts at -1 so the first control passes at x 0. Each later control must start past the
    // previous one's right edge, so no two overlap.
    int left = -1;
    for (const char* name : {"customModeButton", "homePageModeButton", "mainPictureModeButton", "itemPageModeButton",
                             "parseButton", "downloadButton", "originalsBox", "keepFormatBox", "itemButton"}) {
        auto* control = find<QWidget>(name);
        EXPECT_GT(control->x(), left) << name;
        // A centre above y 49, the strip's height without the address row, keeps every command in
        // the first row.
        EXPECT_LT(control->geometry().center().y(), 49) << name;
        left = control->geometry().right();
    }
    // The address row: from the strip's left edge to the counts, below the commands.
    auto* address = find<QWidget>("itemAddressBox");
    // Mapped into the strip's coordinates because the box and the mode buttons may have different
    // parents.
    const QRect box(address->mapTo(find<QWidget>("topStrip"), QPoint(0, 0)), address->size());
    // At or below 49 puts the address under the command row.
    EXPECT_GE(box.top(), 49);
    EXPECT_EQ(box.left(), find<QWidget>("customModeButton")->mapTo(find<QWidget>("topStrip"), QPoint(0, 0)).x());
    auto* counts = find<QWidget>("itemCounts");
    EXPECT_GT(counts->mapTo(find<QWidget>("topStrip"), QPoint(0, 0)).x(), box.right());
    const std::pair<const char*, const char*> captions[] = {
        {"customModeButton", "自定义"},        {"homePageModeButton", "首页图片"},
        {"mainPictureModeButton", "淘宝主图"}, {"itemPageModeButton", "淘宝宝贝地址"},
        {"parseButton", "解析地址"},           {"downloadButton", "下载保存"},
        {"originalsBox", "下载原图"},          {"itemButton", "下载整个宝贝"},
        {"keepFormatBox", "保留原格式"}};
    for (const auto& [name, caption] : captions)
        EXPECT_EQ(find<QAbstractButton>(name)->text(), QString::fromUtf8(caption)) << name;
}

TEST_F(LayoutTest, sourceButtons_standAgainstTheStripsRightEdgeInTheirOrder)
{
    auto* strip = find<QWidget>("sourceButtons");
    EXPECT_EQ(strip->height(), 27);
    // The first listed button must end at the strip's right edge, and each later one at the left
    // edge of the button before it, set on the last line of the loop.
    int right = strip->width();
    const std::pair<const char*, const char*> buttons[] = {{"confirmChangesButton", "确定修改"},
                                                           {"removeNonPicturesButton", "去非图"},
                                                           {"addHttpPrefixButton", "补http://"},
                                                           {"correctErrorsButton", "纠错"}};
    for (const auto& [name, caption] : buttons) {
        auto* button = find<QPushButton>(name);
        // QRect::right() is x plus width minus one, so the +1 makes each button end exactly where
        // its neighbour begins, with no gap.
        EXPECT_EQ(button->geometry().right() + 1, right) << name;
        EXPECT_EQ(button->size(), QSize(80, 27)) << name;
        EXPECT_EQ(button->text(), QString::fromUtf8(caption)) << name;
        right = button->x();
    }
}

// The WCAG contrast ratio of two colours: 1 for equal colours, 21 for black on white.
double Contrast(const QColor& a, const QColor& b)
{
    auto luminance = [](const QColor& colour) {
        auto channel = [](double value) {
            // Linearises an sRGB channel in 0..1. For example 0.5 becomes about 0.214, so mid grey
            // on white scores 1.05 / 0.264, about 3.98, below the 4.5 these tests ask of text.
            return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
    };
    const double first = luminance(a);
    const double second = luminance(b);
    // minmax puts the darker luminance first, so the ratio is at least 1 whichever order the
    // colours come in.
    const auto [dark, light] = std::minmax(first, second);
    return (light + 0.05) / (dark + 0.05);
}

// What an area is painted with: a list or an edit its base, anything else its window colour.
QColor Background(QWidget* widget)
{
    // inherits goes by the meta-object, so subclasses such as QPlainTextEdit and the item views
    // count too.
    const bool list = widget->inherits("QAbstractScrollArea");
    return widget->palette().color(list ? QPalette::Base : widget->backgroundRole());
}

TEST_F(LayoutTest, captionsAndColours_setTheAreasApartAndKeepTheirTextsReadable)
{
    EXPECT_EQ(find<QLabel>("codeAreaTitle")->text(), QStringLiteral("自定义含图片HTML代码区"));
    EXPECT_EQ(find<QLabel>("pictureListTitle")->text(), QStringLiteral("图片地址预览，鼠标点击相应网址预览图像"));
    const QColor moneyGreen(0xC0, 0xDC, 0xC0);
    // Both lists must be painted exactly this colour, compared channel by channel.
    EXPECT_EQ(Background(find<QWidget>("codeArea")), moneyGreen);
    EXPECT_EQ(Background(find<QWidget>("pictureList")), moneyGreen);

    // White bold captions on dark title strips.
    for (const char* name : {"codeAreaTitle", "pictureListTitle"}) {
        auto* title = find<QLabel>(name);
        EXPECT_EQ(title->palette().color(QPalette::WindowText), QColor(Qt::white)) << name;
        EXPECT_TRUE(title->font().bold()) << name;
        // Against white text, a ratio of 4.5 needs a background luminance of at most 1.05 / 4.5 -
        // 0.05, about 0.183.
        EXPECT_GE(Contrast(Background(title), Qt::white), 4.5) << name;
    }
    // Each list's text stands out from its background.
    for (const char* name : {"codeArea", "pictureList", "sourceList"}) {
        const QPalette palette = find<QWidget>(name)->palette();
        // Compares the two palette roles a scroll area paints its viewport and its text with.
        EXPECT_GE(Contrast(palette.color(QPalette::Base), palette.color(QPalette::Text)), 4.5) << name;
    }
    // The source list and the panel around the lists are told apart from what they border.
    EXPECT_NE(Background(find<QWidget>("sourceList")), moneyGreen);
    // Each pair only has to differ in some channel; how far apart the colours are is not measured.
    EXPECT_NE(Background(find<QWidget>("sourceList")), Background(find<QWidget>("sourceButtons")));
    EXPECT_NE(Background(find<QWidget>("listsPanel")), Background(find<QWidget>("topStrip")));
    EXPECT_NE(Background(find<QWidget>("listsPanel")), moneyGreen);
}

using DesktopColoursTest = WindowTest;

TEST_F(DesktopColoursTest, topStripAndSourceButtons_takeTheDesktopsColours)
{
    // The old palette is kept so it can be put back, since the application palette carries over to
    // every later test in the process.
    const QPalette before = QApplication::palette();
    QPalette desktop = before;
    desktop.setColor(QPalette::Base, QColor(250, 240, 210));
    desktop.setColor(QPalette::Window, QColor(210, 225, 240));
    QApplication::setPalette(desktop);
    // Built after the palette change, so the window starts under the changed colours.
    createAndStart();
    const QColor topStrip = Background(find<QWidget>("topStrip"));
    const QColor sourceButtons = Background(find<QWidget>("sourceButtons"));
    // The colours are read first and the palette is restored before any expectation, so later
    // tests see the original palette whatever happens here.
    QApplication::setPalette(before);

    // The top strip takes the desktop's Base colour and the source buttons its Window colour.
    EXPECT_EQ(topStrip, QColor(250, 240, 210));
    EXPECT_EQ(sourceButtons, QColor(210, 225, 240));
}

TEST_F(LayoutTest, focusChain_followsTheModesTheAddressTheCommandsThenTheCodeSide)
{
    // The next widget in the chain that Tab can reach.
    auto next = [](QWidget* widget) {
        // Walks past widgets that Tab skips. A radio button counts whatever its policy, so each
        // mode button is checked in its place.
        do
            widget = widget->nextInFocusChain();
        while (!(widget->focusPolicy() & Qt::TabFocus) && !widget->inherits("QRadioButton"));
        return widget;
    };
    const char* const order[] = {"customModeButton",   "homePageModeButton", "mainPictureModeButton",
                                 "itemPageModeButton", "itemAddressBox",     "parseButton",
                                 "downloadButton",     "originalsBox",       "keepFormatBox",
                                 "itemButton",         "codeArea",           "listTabs"};
    // Checks each neighbouring pair, 11 checks for the 12 names, so a broken link names the widget
    // it left from.
    for (std::size_t i = 1; i < std::size(order); ++i)
        EXPECT_EQ(next(find<QWidget>(order[i - 1])), find<QWidget>(order[i])) << order[i - 1];
}

TEST_F(LayoutTest, splitter_movesTheBorderAndSnapsTheCodeSideShutAtThirtyOrLess)
{
    auto* codeSide = find<QWidget>("leftSide");
    auto* browserSide = find<QWidget>("browserFrame");

    dragSplitterTo(300);
    // The left side is exactly 300 after the drag, so the drag lands where dragSplitterTo aims.
    EXPECT_EQ(codeSide->width(), 300);

    dragSplitterTo(1080);
    EXPECT_EQ(browserSide->width(), 30); // the widest the code side gets leaves 30 to the browser

    dragSplitterTo(200);
    dragSplitterTo(25);
    // After a drag to 25, within the thirty-pixel snap, the first section is 0 rather than 25.
    EXPECT_EQ(find<SnapSplitter>("splitter")->sizes().at(0), 0);
}

TEST_F(LayoutTest, resizingTheWindow_givesTheChangeToTheBrowserSide)
{
    m_window->resize(m_window->width() + 200, m_window->height() + 100);
    QApplication::processEvents();

    // All the extra width goes to the browser, 579 + 200 = 779, and the extra 100 of height leaves
    // the strip at 49.
    EXPECT_EQ(find<QWidget>("leftSide")->width(), 501);
    EXPECT_EQ(find<QWidget>("browserFrame")->width(), 779);
    EXPECT_EQ(find<QWidget>("topStrip")->height(), 49);
}

} // namespace
} // namespace pixtrawl::test

namespace pixtrawl::test {
namespace {

TEST(WindowPlacementTest, aScreenWithRoom_takesTheDesignedSizeCentred_aSmallerOneTheWholeFreeArea)
{
    const QSize designed(1084, 683);
    struct Case {
        QRect available;
        bool maximized;
    };
    const Case cases[] = {
        {QRect(0, 0, 1280, 800), false}, {QRect(0, 0, 1920, 1050), false}, {QRect(1920, 0, 1280, 776), false},
        {QRect(0, 0, 1024, 600), true},  {QRect(0, 0, 1280, 700), true},   {QRect(0, 24, 1090, 776), true},
    };
    // The first three areas hold the designed size and expect it centred, the third on a screen
    // starting at x 1920. 1280x700, and 1090x776 from y 24, could also hold 1084x683 yet expect
    // maximized, so a bare fit is not enough.
    for (const Case& c : cases) {
        const WindowPlacement placement = WindowPlacement::forScreen(designed, c.available);
        EXPECT_EQ(placement.maximized, c.maximized) << c.available.width() << "x" << c.available.height();
        // Whatever the window manager does, the window starts inside the free area.
        EXPECT_TRUE(c.available.contains(placement.geometry)) << c.available.width() << "x" << c.available.height();
        if (!c.maximized) {
            EXPECT_EQ(placement.geometry.size(), designed);
            // For 1280x800 the window sits at (98, 58), and both centres are (639, 399), since
            // QRect rounds each centre down the same way.
            EXPECT_EQ(placement.geometry.center(), c.available.center());
        }
    }
}

class SmallScreenTest : public WindowTest {};

TEST_F(SmallScreenTest, a1024x600Screen_opensTheWindowMaximizedAndTheLayoutFollowsItsSize)
{
    // Copied so that only the screen area differs from the usual test environment.
    WindowEnvironment environment = testEnvironment();
    environment.screenArea = QRect(0, 0, 1024, 600);
    // Created without start, so the opening state can be checked before the layout is run.
    create(environment);
    EXPECT_TRUE(m_window->windowState() & Qt::WindowMaximized);

    // Laid out at what a window manager gives a maximized window there, below a title bar.
    m_window->setWindowState(Qt::WindowNoState);
    // Unmaximized first so that the size set here is the one the window has, as checked after
    // start.
    m_window->resize(1024, 570);
    start();
    QApplication::processEvents();
    EXPECT_EQ(m_window->size(), QSize(1024, 570));
    for (const char* name : {"statusBar", "progressBar", "downloadButton", "originalsBox", "keepFormatBox",
                             "sourceList", "confirmChangesButton", "browserFrame"}) {
        auto* control = find<QWidget>(name);
        // Each control's rectangle in window coordinates must lie wholly inside the window and
        // keep a height, so nothing is pushed off or squashed away.
        const QRect inWindow(control->mapTo(m_window.get(), QPoint(0, 0)), control->size());
        EXPECT_TRUE(m_window->rect().contains(inWindow)) << name;
        EXPECT_GT(control->height(), 0) << name;
    }
    // The source list still keeps at least 60 px after the other controls have their room.
    EXPECT_GE(find<QWidget>("sourceList")->height(), 60);

    // The item address takes the strip's free width and shows a whole item address; the
    // counts beside it are in the window's own type.
    click("itemPageModeButton");
    QApplication::processEvents();
    auto* address = find<QLineEdit>("itemAddressBox");
    EXPECT_GE(address->width(), 420);
    const QString itemAddress =
        QStringLiteral("https://item.taobao.com/item.htm?spm=a1z10.1-c.w4004-1.2.abc&id=123456789012");
    // The sample address must fit inside the box with 10 px to spare.
    EXPECT_LT(address->fontMetrics().horizontalAdvance(itemAddress), address->width() - 10);
    auto* counts = find<QLabel>("itemCounts");
    // Compares pixelSize, the size each font was given in pixels.
    EXPECT_EQ(counts->font().pixelSize(), m_window->font().pixelSize());
    // A long counts text, so the checks below prove the label widens to show it all while the
    // address keeps its width.
    counts->setText(QStringLiteral("主图 5 · 颜色分类 12 · 详情 30 · 视频 1"));
    QApplication::processEvents();
    const QRect countsInWindow(counts->mapTo(m_window.get(), QPoint(0, 0)), counts->size());
    EXPECT_TRUE(m_window->rect().contains(countsInWindow));
    EXPECT_GE(counts->width(), counts->fontMetrics().horizontalAdvance(counts->text()));
    EXPECT_GE(address->width(), 420) << "with the counts beside it";
}

} // namespace
} // namespace pixtrawl::test

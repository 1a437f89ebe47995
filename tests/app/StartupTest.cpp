/*
 * Tests of the window right after it is created and started: which mode button is checked, what
 * the code area, host filter, progress bar, tabs and status bar hold, and which calls the
 * recording pane received. WindowTest supplies the window, the RecordingPane, the record of shown
 * message boxes and a test environment. createAndStart does both steps in one call, while separate
 * create and start calls let a test make a pane call fail in between. The day stamp in the third
 * status-bar panel is checked against a set of short date patterns, against a table of locales and
 * against WindowEnvironment::fromSystem. A contrast helper checks that the mode captions can be
 * read on the top strip.
 */
#include "WindowTest.h"

#include "window/PageAddresses.h"
#include "widgets/ProgressBar.h"
#include "widgets/SourceListEdit.h"
#include "extract/BuildSettings.h"
#include "extract/ExtractionMode.h"
#include "tests/support/DayStampLocales.h"

#include <QDir>
#include <QPalette>
#include <QLocale>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include <algorithm>
#include <cmath>

namespace pixtrawl::test {
namespace {

// The text the code area must hold in the custom mode, with CR LF line ends; the tests compare it
// as bytes.
const char* const CustomModeText = "自定义模式：通过浏览器的审核元素，获取相应CSS后提取图片的\r\n"
                                   "审核元素的获取方式：右键第一张图片 - 审核元素 - 找到相应标签 -  右键复制\r\n"
                                   "淘宝描述的css标签为：<div class=\"content\" id=\"J_DivItemDesc\">\r\n"
                                   "天猫描述的css标签为：商品详情下方的<div class=\"content ke-post\"\r\n"
                                   "天猫主图的css标签为：往上10行左右，<div class=\"tm-clear\">\r\n";

using StartupTest = WindowTest;

// Checks the whole starting state at once: the mode buttons, the code area, the hidden address
// box, the host filter, the tabs, the progress bar, the enabled controls, both lists, the message
// boxes and the title.
TEST_F(StartupTest, rightAfterStart_theWindowStandsInTheCustomModeWithEmptyLists)
{
    createAndStart();

    for (const char* name : {"homePageModeButton", "itemPageModeButton", "mainPictureModeButton"})
        EXPECT_FALSE(find<QRadioButton>(name)->isChecked()) << name;
    EXPECT_TRUE(find<QRadioButton>("customModeButton")->isChecked());
    EXPECT_EQ(codeArea(), bytes(CustomModeText));
    EXPECT_TRUE(find<QLineEdit>("itemAddressBox")->isHidden());
    // The host filter is the picture host with one slash put in front of it.
    EXPECT_EQ(hostFilter(), "/" + std::string(PictureHost));
    auto* tabs = find<QTabWidget>("listTabs");
    EXPECT_EQ(tabs->currentWidget(), find<QWidget>("sourceListTab"));
    auto* progress = find<ProgressBar>("progressBar");
    EXPECT_EQ(progress->value(), 0);
    EXPECT_EQ(progress->minimum(), 0);
    EXPECT_EQ(progress->maximum(), 100);
    EXPECT_EQ(progress->text(), ""); // no count before any download
    EXPECT_TRUE(find<QWidget>("downloadButton")->isEnabled());
    EXPECT_TRUE(find<QWidget>("sourceList")->isEnabled());
    EXPECT_TRUE(pictureEntries().empty());
    EXPECT_EQ(sourceList(), "");
    EXPECT_TRUE(shownBoxes().empty());
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Pixtrawl V3.0"));
}

TEST_F(StartupTest, statusBar_showsTheLabelTheStartFolderAndTheDayStamp)
{
    createAndStart();

    // Panel 0 holds the label, panel 1 the start folder of the test environment, and panel 2 the
    // environment's day as year, month and day with no separator.
    EXPECT_EQ(panel(0), QStringLiteral("当前路径："));
    EXPECT_EQ(panel(1), QStringLiteral("/srv/pictures"));
    EXPECT_EQ(panel(2), QStringLiteral("20260921"));
}

TEST_F(StartupTest, pane_getsTheStartPageAndThenOneReload)
{
    createAndStart();

    // The pane gets exactly two calls, in this order: navigation to the start page, then one
    // reload. No other call is made.
    const std::vector<RecordingPane::Call> expected{
        RecordingPane::navigateTo(QString::fromStdU16String(std::u16string(StartPageAddress))),
        RecordingPane::reload()};
    EXPECT_EQ(m_pane->calls(), expected);
}

// The contrast ratio of two colours by their relative luminance (1 to 21).
double Contrast(const QColor& a, const QColor& b)
{
    // Relative luminance: each channel is linearised (at or below 0.03928 by dividing by 12.92,
    // above it by a power of 2.4), then the channels are weighted 0.2126, 0.7152 and 0.0722.
    auto luminance = [](const QColor& colour) {
        auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter luminance is divided by the darker, each plus 0.05. Black on white gives (1 +
    // 0.05) / (0 + 0.05) = 21, and two equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Runs twice: once in the starting custom mode and once after the home-page mode is clicked. The
// captions must keep the same colour and stay readable in both.
TEST_F(StartupTest, modeCaptions_canAllBeReadOnTheTopStripWhetherOrNotTheirModeIsOn)
{
    createAndStart();
    const QColor strip = find<QWidget>("topStrip")->palette().color(QPalette::Window);
    const QColor custom = find<QRadioButton>("customModeButton")->palette().color(QPalette::WindowText);

    for (bool homePageOn : {false, true}) {
        if (homePageOn)
            find<QRadioButton>("homePageModeButton")->click();
        for (const char* name :
             {"homePageModeButton", "customModeButton", "itemPageModeButton", "mainPictureModeButton"}) {
            const QColor caption = find<QRadioButton>(name)->palette().color(QPalette::WindowText);
            // Every caption must match the custom button's colour, so turning a mode on must not
            // recolour its caption.
            EXPECT_EQ(caption, custom) << name;
            EXPECT_GE(Contrast(caption, strip), 4.5)
                << name << " " << caption.name().toStdString() << " on " << strip.name().toStdString();
        }
    }
}

TEST_F(StartupTest, itemAddressBox_startsWithAnItemPageAddress)
{
    createAndStart();

    const QString address = find<QLineEdit>("itemAddressBox")->text();
    // The box starts with an item-page address that carries both an spm and an id query part.
    EXPECT_TRUE(address.startsWith(QStringLiteral("https://item.taobao.com/item.htm?"))) << address.toStdString();
    EXPECT_TRUE(address.contains(QStringLiteral("spm="))) << address.toStdString();
    EXPECT_TRUE(address.contains(QStringLiteral("&id="))) << address.toStdString();
}

TEST_F(StartupTest, failingStartPage_isShownAndEndsItsStepButTheWindowStillStarts)
{
    // The pane is made first, so its next call, the navigation to the start page, can be made to
    // fail before the window uses it.
    createPane();
    m_pane->failNextCall("Navigation refused");
    createAndStart();

    // Exactly one box is shown: the pane's message with a full stop added, and the critical icon.
    ASSERT_EQ(shownBoxes().size(), 1u);
    EXPECT_EQ(shownBoxes()[0].text, QStringLiteral("Navigation refused."));
    EXPECT_EQ(shownBoxes()[0].icon, QMessageBox::Critical);
    // The start-up went on into the custom mode.
    EXPECT_TRUE(find<QRadioButton>("customModeButton")->isChecked());
    EXPECT_EQ(codeArea(), bytes(CustomModeText));
}

TEST_F(StartupTest, failingReloadOfTheCustomMode_endsTheStartModeStepWithOneErrorBox)
{
    // The window is created but not yet started. The start page was already opened during create,
    // so the call that fails is the reload that start makes for the custom mode.
    create();
    m_pane->failNextCall("Reload refused");
    start();

    ASSERT_EQ(shownBoxes().size(), 1u);
    EXPECT_EQ(shownBoxes()[0].text, QStringLiteral("Reload refused."));
    EXPECT_TRUE(find<QRadioButton>("customModeButton")->isChecked());
    // The mode's steps before the reload stay done.
    EXPECT_EQ(codeArea(), bytes(CustomModeText));
    // The code area and the host filter, which were set before the failing reload, keep their
    // custom-mode values.
    EXPECT_EQ(hostFilter(), "/" + std::string(PictureHost));
}

// A short date pattern, the day to stamp, and the stamp that panel two must then show.
struct StampCase {
    const char* pattern;
    QDate date;
    const char* stamp;
};

// Lets gtest print a failing case as its pattern and its ISO day instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const StampCase& stamp)
{
    return out << stamp.pattern << " " << stamp.date.toString(Qt::ISODate).toStdString();
}

class DayStampTest
    : public WindowTest
    , public ::testing::WithParamInterface<StampCase> {};

// Only create is called, with no start, so the stamp must already be set while the window is built
// from the environment.
TEST_P(DayStampTest, panelTwo_holdsTheDateInTheShortPatternWithFixedWidthsAndNoSlash)
{
    const StampCase& stamp = GetParam();
    WindowEnvironment environment = testEnvironment();
    environment.shortDatePattern = QString::fromUtf8(stamp.pattern);
    environment.today = stamp.date;
    create(environment);

    EXPECT_EQ(panel(2), QString::fromUtf8(stamp.stamp));
}

// Single-letter M and d are widened to two digits, and yy is widened to a four-digit year. Slashes
// are dropped, while dashes, dots and quoted literal text are kept. So M/d/yy gives month, day and
// full year with nothing between them, and month 9 becomes 09.
INSTANTIATE_TEST_SUITE_P(Patterns, DayStampTest,
                         ::testing::Values(StampCase{"yyyy/M/d", QDate(2026, 9, 21), "20260921"},
                                           StampCase{"yyyy-MM-dd", QDate(2026, 9, 21), "2026-09-21"},
                                           StampCase{"M/d/yyyy", QDate(2026, 9, 21), "09212026"},
                                           StampCase{"M/d/yy", QDate(2026, 9, 21), "09212026"},
                                           StampCase{"d.M.yyyy", QDate(2026, 9, 21), "21.09.2026"},
                                           // Without fixed widths these two days would share "2026111".
                                           StampCase{"yyyy/M/d", QDate(2026, 1, 11), "20260111"},
                                           StampCase{"yyyy/M/d", QDate(2026, 11, 1), "20261101"},
                                           StampCase{"yyyy'年'M'月'd'日'", QDate(2026, 9, 21), "2026年09月21日"}));

// For each locale in DayStampLocales and for both days, panel two must equal the day formatted
// with the table's stampLayout for that locale.
TEST_F(WindowTest, dayStamp_followsTheLocaleAsTheCommandLineDoes)
{
    // One day whose day, month and year can all be told apart, and one that needs padding.
    for (const QDate day : {QDate(2026, 9, 21), QDate(2027, 1, 2)}) {
        for (const DayStampLocale& entry : DayStampLocales) {
            WindowEnvironment environment = WindowEnvironment::fromSystem(QLocale(QString::fromLatin1(entry.locale)));
            environment.today = day;
            m_window.reset(); // a fresh window with a fresh pane for each locale
            m_pane = nullptr;
            create(environment);
            EXPECT_EQ(panel(2), day.toString(QString::fromLatin1(entry.stampLayout))) << entry.locale;
        }
    }
}

// fromSystem takes today's date and the process's current folder, and never gives an empty short
// date pattern.
TEST(WindowEnvironmentTest, fromSystem_takesTodayAndTheCurrentFolder)
{
    const WindowEnvironment system = WindowEnvironment::fromSystem();

    EXPECT_EQ(system.today, QDate::currentDate());
    EXPECT_EQ(system.workingFolder, QDir::currentPath());
    EXPECT_FALSE(system.shortDatePattern.isEmpty());
}

// In the C locale that the test program runs in, the stamp is the plain yyyyMMdd form.
TEST(WindowEnvironmentTest, fromSystem_inAPlainCLocale_stampsTheDayAsYearMonthDay)
{
    // The test program runs with LC_ALL=C.UTF-8 (see the test's CMake file).
    ASSERT_EQ(QLocale::system().language(), QLocale::C);
    const WindowEnvironment system = WindowEnvironment::fromSystem();
    EXPECT_EQ(system.dayStamp(), system.today.toString(QStringLiteral("yyyyMMdd")));
}

} // namespace
} // namespace pixtrawl::test

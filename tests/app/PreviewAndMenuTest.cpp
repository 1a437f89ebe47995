/*
 * Tests the main window's previews of picture entries, the filter that decides which entries open
 * as web pages, how entries are drawn, the code area's popup and main menus, the tutorial and
 * login entries, and the pages built into the program. PreviewTest starts a window for each test,
 * and MenuTest reuses it. The tests see the window's effects through the calls the recording pane
 * `m_pane` keeps. fillList turns lines into entries and then forgets the recorded calls, so each
 * test compares only the navigations that its own clicks and keys cause.
 */
#include "WindowTest.h"

#include "widgets/CodeAreaEdit.h"
#include "widgets/PictureEntryDelegate.h"
#include "widgets/PictureListView.h"
#include "window/PageAddresses.h"
#include "capture/PageAddress.h"

#include <QAction>
#include <QLabel>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

namespace pixtrawl::test {
namespace {

// Copies a UTF-16 view into a std::u16string because QString::fromStdU16String takes a string, not
// a view.
QString Q(std::u16string_view text) { return QString::fromStdU16String(std::u16string(text)); }

class PreviewTest : public WindowTest {
protected:
    // Each test starts from a created and started window, so finds and clicks work from the first
    // line.
    void SetUp() override
    {
        WindowTest::SetUp();
        createAndStart();
    }

    // Sets the source list and presses the confirm button to turn the lines into entries, then
    // drops the calls recorded so far. Focus goes to the list so that later key presses reach it.
    PictureListView* fillList(std::string_view lines)
    {
        setSourceList(lines);
        click("confirmChangesButton");
        m_pane->forgetCalls();
        auto* list = find<PictureListView>("pictureList");
        list->setFocus();
        return list;
    }

    // Clicks the centre of the row's visual rectangle on the viewport, because the list's mouse
    // handling takes its clicks there and not on the view itself.
    void clickRow(PictureListView* list, int row)
    {
        const QRect place = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
    }
};

TEST_F(PreviewTest, clickingAnEntryAndMovingWithTheArrowKeys_previewsEachEntry)
{
    PictureListView* list = fillList("http://img.alicdn.com/a.jpg\r\nimg.alicdn.com/b.png\r\n");

    clickRow(list, 0);
    QTest::keyClick(list, Qt::Key_Down);

    const std::vector<RecordingPane::Call> expected{
        RecordingPane::navigateTo(QStringLiteral("http://img.alicdn.com/a.jpg")),
        RecordingPane::navigateTo(QStringLiteral("http://img.alicdn.com/b.png"))};
    EXPECT_EQ(m_pane->calls(), expected);
    EXPECT_EQ(list->selectedRow(), 1);
    EXPECT_EQ(pictureEntries().size(), 2u);
}

// fillList selects no row, so previewEntry finds no entry and must record no call at all.
TEST_F(PreviewTest, noSelectedEntry_previewsNothing)
{
    fillList("http://img.alicdn.com/a.jpg\r\n");

    m_window->previewEntry();

    EXPECT_TRUE(m_pane->calls().empty());
}

// The upper case and leading spaces of the first entry still keep it from opening. The fourth
// entry opens because "javascript:" stands only in its path.
TEST_F(PreviewTest, entriesOtherThanWebPages_areNotOpenedButTheOthersAre)
{
    PictureListView* list = fillList("  JavaScript:alert(1)\r\nchrome://gpucrash\r\nfile:///etc/passwd\r\n"
                                     "http://img.alicdn.com/javascript:a.jpg\r\n");

    for (int row = 0; row < 4; ++row)
        clickRow(list, row);

    EXPECT_EQ(m_pane->calls(), std::vector<RecordingPane::Call>{RecordingPane::navigateTo(
                                   QStringLiteral("http://img.alicdn.com/javascript:a.jpg"))});
}

// A null second value means WebPageAddress must return no address; otherwise the result's toString
// must equal it exactly, so the scheme, the lowered host and the kept path are all checked.
TEST(WebPageAddressTest, onlyHttpAndHttps_areOpened_andAnAddressWithoutSchemeGetsHttp)
{
    const std::pair<const char*, const char*> cases[] = {
        {"javascript:alert(1)", nullptr},
        {"JAVASCRIPT:x", nullptr},
        {"   javascript:x", nullptr},
        {"\t\x01javascript:x", nullptr},
        {"java\tscript:x", nullptr},
        {"javascript:", nullptr},
        {"chrome://gpucrash", nullptr},
        {"file:///etc/passwd", nullptr},
        {"/etc/passwd", nullptr},
        {"view-source:http://a/", nullptr},
        {"data:text/html,<script>1</script>", nullptr},
        {"devtools://devtools/bundled/inspector.html", nullptr},
        {"ftp://a/b", nullptr},
        {"", nullptr},
        {"   ", nullptr},
        {"http://a/javascript:x", "http://a/javascript:x"},
        {"  https://a/b?C=D  ", "https://a/b?C=D"},
        {"item.taobao.com/item.htm?id=7", "http://item.taobao.com/item.htm?id=7"},
        {"127.0.0.1:8080/item.html", "http://127.0.0.1:8080/item.html"},
        // Scheme and host are case-blind; path and query keep their case.
        {"HTTP://Item.Taobao.com/T/AbC?ID=Xy", "http://item.taobao.com/T/AbC?ID=Xy"},
    };
    for (const auto& [typed, opened] : cases) {
        const std::optional<QUrl> address = WebPageAddress(QString::fromLatin1(typed));
        // The typed input goes into the failure message so that a failing case among the twenty
        // can be found.
        EXPECT_EQ(address.has_value(), opened != nullptr) << testing::PrintToString(typed);
        // The texts are compared only when both sides exist; a mismatch in presence is already
        // reported by the check above.
        if (address && opened) {
            EXPECT_EQ(address->toString(), QString::fromLatin1(opened)) << testing::PrintToString(typed);
        }
    }
}

// The first entry holds 400 letters, so it is far wider than the list. The second is made only of
// ampersands, which must show as text and not be read as shortcut marks.
TEST_F(PreviewTest, entries_areDrawnInFullWidthRowsOf20PixelsWithoutSidewaysScrolling)
{
    PictureListView* list = fillList("http://img.alicdn.com/" + std::string(400, 'x') + ".jpg\r\n&&&&&&&&\r\n");
    // At 300 pixels wide, the long entry overflows its row, which tests clipping instead of
    // sideways scrolling.
    list->resize(300, 200);
    list->selectionModel()->select(list->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
    // Without the focus frame every pixel of the row shows its fill or its text.
    list->clearFocus();
    // Lets the pending layout and paint events run, so the rectangles and the grab below match the
    // new size and selection.
    QApplication::processEvents();

    const QRect first = list->visualRect(list->model()->index(0, 0));
    EXPECT_EQ(first.height(), PictureEntryDelegate::RowHeight);
    EXPECT_EQ(first.width(), list->viewport()->width());
    // A maximum of 0 means the horizontal scroll bar can never move.
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);

    const QImage image = list->viewport()->grab().toImage();
    const QColor highlight = list->palette().color(QPalette::Active, QPalette::Highlight);
    const QColor background = list->palette().color(QPalette::Base);
    // The selected long entry fills its row to the right edge, text clipped there.
    EXPECT_EQ(QColor(image.pixel(image.width() - 4, 4)), highlight);
    // The second row: nothing in the 2-pixel margin, and every ampersand drawn.
    const int middle = first.height() + first.height() / 2;
    // Stays -1 if the second row has no ink at all, which then fails the bound at the end.
    int rightmost = -1;
    // Leaves out the row's first and last pixel lines. For a RowHeight of 20, y runs from 21 to 38
    // and `middle` is 30.
    for (int y = first.height() + 1; y < 2 * first.height() - 1; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (QColor(image.pixel(x, y)) == background)
                continue;
            // The margin is checked only on the middle line, where text ink would fall.
            if (x < PictureEntryDelegate::TextIndent && y == middle)
                ADD_FAILURE() << "ink in the margin at " << x;
            rightmost = std::max(rightmost, x);
        }
    }
    // With ampersands taken as shortcut marks, each pair would show as one, so only half this
    // width would be inked and the bound below would fail.
    const int eightAmpersands = QFontMetrics(list->font()).horizontalAdvance(QStringLiteral("&&&&&&&&"));
    EXPECT_GT(rightmost, PictureEntryDelegate::TextIndent + eightAmpersands * 3 / 4);
}

// Same fixture as PreviewTest; the name only groups the menu tests.
class MenuTest : public PreviewTest {};

TEST_F(MenuTest, paste_replacesTheSelectionWithTheClipboardText)
{
    setCodeArea("<p>OLD</p>");
    auto* code = find<CodeAreaEdit>("codeArea");
    QTextCursor cursor = code->textCursor();
    // Positions 3 to 6 select "OLD" between the two tags.
    cursor.setPosition(3);
    cursor.setPosition(6, QTextCursor::KeepAnchor);
    code->setTextCursor(cursor);
    // The text holds a CR LF pair, which the code area's text still holds after the paste.
    QApplication::clipboard()->setText(QStringLiteral("<img src=\"//a/b.jpg\">\r\nnext"));

    find<QAction>("popupPaste")->trigger();

    EXPECT_EQ(codeArea(), "<p><img src=\"//a/b.jpg\">\r\nnext</p>");
    // The caret stands behind the pasted text: its line break is one position.
    EXPECT_EQ(code->textCursor().position(), 3 + QStringLiteral("<img src=\"//a/b.jpg\">").size() + 1 + 4);
}

// After the mode change, the code area holds only instruction lines, and the paste must land after
// them, not at the start.
TEST_F(MenuTest, pasteRightAfterAModeChange_addsTheCodeBehindTheInstructionLines)
{
    click("itemPageModeButton");
    const std::string lines = codeArea();
    QApplication::clipboard()->setText(QStringLiteral("code"));

    find<QAction>("popupPaste")->trigger();

    EXPECT_EQ(codeArea(), lines + "code");
}

TEST_F(MenuTest, paste_takesTheTextUpToANul)
{
    setCodeArea("");
    // QChar(0) puts a NUL inside the clipboard text; everything after it must be dropped.
    QApplication::clipboard()->setText(QStringLiteral("abc") + QChar(0) + QStringLiteral("def"));

    find<QAction>("popupPaste")->trigger();

    EXPECT_EQ(codeArea(), "abc");
}

TEST_F(MenuTest, pasteWithoutTextOnTheClipboard_changesNothing)
{
    setCodeArea("kept");
    // QClipboard::setMimeData takes ownership of the data, so the test does not delete it.
    auto* picture = new QMimeData;
    picture->setImageData(QImage(4, 4, QImage::Format_RGB32));
    QApplication::clipboard()->setMimeData(picture);

    find<QAction>("popupPaste")->trigger();

    EXPECT_EQ(codeArea(), "kept");
    // Besides leaving the text alone, the paste must show no message box.
    EXPECT_TRUE(shownBoxes().empty());
}

TEST_F(MenuTest, clear_emptiesTheCodeArea)
{
    // A second Clear on an already empty area must also work and leave it empty.
    find<QAction>("popupClear")->trigger();
    EXPECT_EQ(codeArea(), "");
    find<QAction>("popupClear")->trigger();
    EXPECT_EQ(codeArea(), "");
}

TEST_F(MenuTest, popupMenu_offersPasteThenClear)
{
    auto* menu = find<QMenu>("codeAreaMenu");
    // The count is asserted first so that the two indexes below cannot go out of range.
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("粘贴"));
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("清空"));
    // With a custom policy, the edit emits a request for a menu instead of showing its standard
    // menu, so the window can show "codeAreaMenu".
    EXPECT_EQ(find<CodeAreaEdit>("codeArea")->contextMenuPolicy(), Qt::CustomContextMenu);
}

TEST_F(MenuTest, tutorialEntries_openTheBuiltInTutorials)
{
    // Drops the calls made while starting, so only the two triggers below are compared.
    m_pane->forgetCalls();

    find<QAction>("pictureTutorial")->trigger();
    find<QAction>("videoTutorial")->trigger();

    const std::vector<RecordingPane::Call> expected{RecordingPane::navigateTo(Q(PictureTutorialAddress)),
                                                    RecordingPane::navigateTo(Q(VideoTutorialAddress))};
    EXPECT_EQ(m_pane->calls(), expected);
}

TEST_F(MenuTest, mainMenu_hasFileEditCommandsAndTutorialsWithTheirEntries)
{
    const QList<QAction*> top = find<QMenuBar>("menuBar")->actions();
    // Asserted so that top[0] to top[3] below are always valid.
    ASSERT_EQ(top.size(), 4);
    EXPECT_EQ(top[0]->text(), QStringLiteral("  文件(&F)  "));
    EXPECT_EQ(top[1]->text(), QStringLiteral("  编辑(&E)  "));
    EXPECT_EQ(top[2]->text(), QStringLiteral("  操作(&A)  "));
    EXPECT_EQ(top[3]->text(), QStringLiteral("  使用教程(&H)  "));
    // Collects the texts of a top entry's submenu, leaving out separators. A missing submenu is
    // reported, but an empty list is returned so the other checks still run.
    auto entries = [](const QAction* topEntry) {
        QStringList texts;
        EXPECT_NE(topEntry->menu(), nullptr);
        if (topEntry->menu())
            for (const QAction* action : topEntry->menu()->actions())
                if (!action->isSeparator())
                    texts << action->text();
        return texts;
    };
    EXPECT_EQ(entries(top[0]),
              QStringList({QStringLiteral("打开网页文件…"), QStringLiteral("登录淘宝"), QStringLiteral("登录 1688"),
                           QStringLiteral("导入 Cookie 文件…"), QStringLiteral("清除登录信息"),
                           QStringLiteral("打开下载文件夹"), QStringLiteral("退出")}));
    EXPECT_EQ(entries(top[1]), QStringList({QStringLiteral("粘贴"), QStringLiteral("清空")}));
    EXPECT_EQ(entries(top[2]),
              QStringList({QStringLiteral("解析地址"), QStringLiteral("下载保存"), QStringLiteral("下载整个宝贝")}));
    EXPECT_EQ(entries(top[3]),
              QStringList({QStringLiteral("图文教程"), QStringLiteral("视频教程"), QStringLiteral("关于 Pixtrawl")}));
    // The quit entry's shortcut is checked apart from its text.
    EXPECT_EQ(find<QAction>("quit")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
}

TEST_F(MenuTest, loginEntries_openTheMarketplacesLoginPagesInThePane_andWithoutALoginStoreNothingElse)
{
    // Forgets the earlier calls so that only the two login navigations are compared.
    m_pane->forgetCalls();

    find<QAction>("logInTaobao")->trigger();
    find<QAction>("logIn1688")->trigger();

    EXPECT_EQ(m_pane->calls(),
              (std::vector<RecordingPane::Call>{
                  RecordingPane::navigateTo(QStringLiteral("https://login.taobao.com/member/login.jhtml")),
                  RecordingPane::navigateTo(QStringLiteral("https://login.1688.com/member/signin.htm"))}));
    // A window on a pane without a profile has no logins to import or clear.
    EXPECT_FALSE(find<QAction>("importCookies")->isEnabled());
    EXPECT_FALSE(find<QAction>("clearLogins")->isEnabled());
    // An empty label means the window shows no login state for this pane.
    EXPECT_EQ(find<QLabel>("loginState")->text(), QString());
}

TEST(BuiltInPagesTest, startPageAndTutorials_areInTheProgram)
{
    // The ":/" path reads the page from the resources compiled into the program, not from disk.
    QFile start(QStringLiteral(":/pixtrawl/start.html"));
    ASSERT_TRUE(start.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(start.readAll());
    EXPECT_TRUE(page.contains(QStringLiteral("https://www.taobao.com")));
    EXPECT_TRUE(page.contains(QStringLiteral("https://www.tmall.com")));
    for (const char* mode : {"自定义", "首页图片", "淘宝主图", "淘宝宝贝地址"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(mode))) << mode;
    // Each built-in address must name a resource that exists, so a broken tutorial link fails
    // here.
    for (std::u16string_view address : {StartPageAddress, PictureTutorialAddress, VideoTutorialAddress}) {
        const QString path = Q(address).mid(3); // "qrc:/x" names the resource ":/x"
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    }
}

} // namespace
} // namespace pixtrawl::test

/*
 * Drives the main window from the keyboard alone: the Tab and Shift+Tab order in the custom and
 * item-page modes, Enter on buttons and list entries, Tab leaving the two text editors, Alt
 * letters and F10 opening the menus, and the command keys matching their buttons and menu entries.
 * The fixture lets the web pane take the focus only by a click and makes the window active, since
 * key clicks go to whatever has the focus. focusName reports the focused control by the window's
 * own names, and walk collects those names Tab by Tab until the focus comes back to where it
 * started. Each test sets the mode or content first, because the Tab order and the enabled
 * commands depend on them.
 */
#include "WindowTest.h"

#include "widgets/CodeAreaEdit.h"
#include "widgets/PictureListView.h"
#include "widgets/SourceListEdit.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace pixtrawl::test {
namespace {

class KeyboardTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        createAndStart();
        // As the real pane: only a click puts the focus into it.
        m_pane->setFocusPolicy(Qt::ClickFocus);
        QApplication::setActiveWindow(m_window.get());
        // If the window never becomes active, the keys would reach no widget, so setup stops here
        // rather than letting every test fail on an unclear focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    }

    // What has the focus, named as the window names its controls (the tab bar by its tabs).
    static QString focusName()
    {
        QWidget* focus = QApplication::focusWidget();
        // A null focus is named rather than dereferenced, so a walk that loses the focus shows
        // "(none)" in its failure output.
        if (!focus)
            return QStringLiteral("(none)");
        // The tab bar by its tabs, a spin box's line by its box.
        if (focus->inherits("QTabBar") || qobject_cast<QAbstractSpinBox*>(focus->parentWidget()))
            return focus->parentWidget()->objectName();
        return focus->objectName();
    }

    // The controls that the key visits from the start on, until the focus comes back to it.
    QStringList walk(const char* start, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        find<QWidget>(start)->setFocus(Qt::OtherFocusReason);
        QStringList visited;
        // The cap of 40 steps turns a focus trap, such as a list whose Tab moves between cells,
        // into a long result that fails the comparison instead of a test that never ends.
        for (int step = 0; step < 40; ++step) {
            // Each press goes to the current focus widget, so the same loop walks backwards when
            // the modifiers hold Shift.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
            // The starting control ends the walk and is never added, so a full round returns only
            // the other controls.
            if (focusName() == QLatin1String(start))
                break;
            visited << focusName();
        }
        return visited;
    }
};

TEST_F(KeyboardTest, tab_followsTheDesignedOrderWithOnlyTheCheckedModeButton)
{
    // The custom mode, with the picture source tab in front as at start-up: the mode,
    // the commands, the code area, the tabs and the list; never the web page.
    const QStringList custom{QStringLiteral("parseButton"),
                             QStringLiteral("downloadButton"),
                             QStringLiteral("originalsBox"),
                             QStringLiteral("keepFormatBox"),
                             QStringLiteral("codeArea"),
                             QStringLiteral("listTabs"),
                             QStringLiteral("sourceList"),
                             QStringLiteral("correctErrorsButton"),
                             QStringLiteral("addHttpPrefixButton"),
                             QStringLiteral("removeNonPicturesButton"),
                             QStringLiteral("confirmChangesButton")};
    // Only the checked mode button is in the order: the item-page mode button is absent from this
    // walk.
    EXPECT_EQ(walk("customModeButton"), custom);

    // The item-page mode with an item read: the address box right behind the mode, the
    // whole item's button behind the other commands.
    m_window->setMode(ExtractionMode::ItemPage);
    // The item button is enabled by hand to stand for an item already read, so it appears in the
    // walk.
    find<QPushButton>("itemButton")->setEnabled(true);
    // Tab 0 shows the picture list, which ends the walk here.
    find<QTabWidget>("listTabs")->setCurrentIndex(0);
    const QStringList itemPage{
        QStringLiteral("itemAddressBox"), QStringLiteral("parseButton"),   QStringLiteral("downloadButton"),
        QStringLiteral("originalsBox"),   QStringLiteral("keepFormatBox"), QStringLiteral("itemButton"),
        QStringLiteral("codeArea"),       QStringLiteral("listTabs"),      QStringLiteral("pictureList")};
    EXPECT_EQ(walk("itemPageModeButton"), itemPage);
}

TEST_F(KeyboardTest, tabThroughTheTallTabs_visitsTheirListAndControlsOnce_andComesBackToTheMode)
{
    // The grid and the queue each take the side's whole height: the code area is hidden,
    // and Tab goes from the tab bar through the tab's list and controls back round. A
    // list whose own Tab went from cell to cell would hold the focus for good.
    m_window->setMode(ExtractionMode::ItemPage);
    setSourceList("http://127.0.0.1:1/a.jpg\r\nhttp://127.0.0.1:1/b.jpg\r\n");
    find<QLineEdit>("itemAddressBox")->setText(QStringLiteral("http://127.0.0.1:1/1.htm http://127.0.0.1:1/2.htm"));
    // With two addresses, parsing fills the queue and opens its tab; the grid case below switches
    // tabs itself.
    click("parseButton"); // two addresses: into the queue, whose tab opens
    // The controls before the tabs, which both cases share ahead of their own tab's controls.
    const QStringList strip{QStringLiteral("itemAddressBox"), QStringLiteral("parseButton"),
                            QStringLiteral("downloadButton"), QStringLiteral("originalsBox"),
                            QStringLiteral("keepFormatBox"),  QStringLiteral("listTabs")};
    const std::pair<const char*, QStringList> cases[] = {
        {"thumbnailPane",
         {QStringLiteral("thumbnailView"), QStringLiteral("tickAllButton"), QStringLiteral("untickAllButton"),
          QStringLiteral("invertTicksButton"), QStringLiteral("sizeFilterBox"), QStringLiteral("minimumWidthBox"),
          QStringLiteral("minimumHeightBox")}},
        {"queuePane", {QStringLiteral("queueRows"), QStringLiteral("queueStartButton")}},
    };
    for (const auto& [tab, inside] : cases) {
        find<QTabWidget>("listTabs")->setCurrentWidget(find<QWidget>(tab));
        const QStringList walked = walk("itemPageModeButton");
        // Each tab must yield the strip, then its own controls once each, then back to the mode
        // button where walk stops.
        EXPECT_EQ(walked, strip + inside) << tab << ": " << walked.join(u' ').toStdString();
    }
}

TEST_F(KeyboardTest, shiftTab_walksTheSameOrderBackwards)
{
    for (const ExtractionMode mode : {ExtractionMode::Custom, ExtractionMode::ItemPage}) {
        m_window->setMode(mode);
        const char* start = mode == ExtractionMode::Custom ? "customModeButton" : "itemPageModeButton";
        const QStringList forwards = walk(start);
        QStringList backwards = walk(start, Qt::ShiftModifier);
        // Both walks empty would be equal too: the focus must go round the whole window.
        ASSERT_GE(forwards.size(), 6) << forwards.join(u' ').toStdString();
        // Since walk leaves out the start on both sides, the reversed backward list lines up item
        // for item with the forward one.
        std::reverse(backwards.begin(), backwards.end());
        EXPECT_EQ(backwards, forwards);
    }
}

TEST_F(KeyboardTest, enterOnAFocusedButton_pressesIt_everywhereInTheWindow)
{
    // An empty folder answers the download's folder picker as cancelled, so pressing the download
    // button ends there.
    m_desktop.setNextFolder(QString()); // the download's picker is cancelled
    m_window->setMode(ExtractionMode::ItemPage);
    const QList<QPushButton*> buttons = m_window->findChildren<QPushButton*>();
    // The strip's three, the source list's four and the grid's three at least.
    ASSERT_GE(buttons.size(), 10);
    for (QPushButton* button : buttons) {
        // Every button is enabled, so a button that is off cannot hide a missing Enter handling.
        button->setEnabled(true);
        // Both the main Return key and the keypad Enter, which arrives with the keypad modifier,
        // must press the button.
        for (const auto& [key, modifiers] : {std::pair{Qt::Key_Return, Qt::KeyboardModifiers(Qt::NoModifier)},
                                             std::pair{Qt::Key_Enter, Qt::KeyboardModifiers(Qt::KeypadModifier)}}) {
            int clicks = 0;
            const auto connection = QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
            button->setFocus(Qt::TabFocusReason);
            QTest::keyClick(button, key, modifiers);
            // Disconnecting after each key keeps the counter local to that key, so exactly one
            // click per key is checked.
            QObject::disconnect(connection);
            EXPECT_EQ(clicks, 1) << button->objectName().toStdString() << " key " << key;
        }
    }
}

TEST_F(KeyboardTest, tabInTheCodeAreaAndTheSourceList_movesOnWithoutTypingATab)
{
    setCodeArea("<img src=\"a.jpg\">");
    setSourceList("http://a/b.jpg");
    // Each editor is paired with the control Tab must reach next, matching the custom order above.
    const std::pair<const char*, const char*> cases[] = {{"codeArea", "listTabs"},
                                                         {"sourceList", "correctErrorsButton"}};
    for (const auto& [edit, next] : cases) {
        find<QWidget>(edit)->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(find<QWidget>(edit), Qt::Key_Tab);
        EXPECT_EQ(focusName(), QLatin1String(next)) << edit;
        find<QWidget>(edit)->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(find<QWidget>(edit), Qt::Key_Tab, Qt::ShiftModifier);
        // Shift+Tab only needs to leave the editor; where it lands is covered by the walk tests.
        EXPECT_NE(focusName(), QLatin1String(edit)) << edit;
    }
    // Unchanged contents show that neither Tab nor Shift+Tab typed a tab character.
    EXPECT_EQ(codeArea(), "<img src=\"a.jpg\">");
    EXPECT_EQ(sourceList(), "http://a/b.jpg");
}

TEST_F(KeyboardTest, enterOnAPictureListEntry_previewsIt)
{
    setSourceList("http://img.alicdn.com/a.jpg\r\nhttp://img.alicdn.com/b.jpg\r\n");
    // Confirming moves the two source addresses into the picture list.
    click("confirmChangesButton");
    auto* list = find<PictureListView>("pictureList");
    find<QTabWidget>("listTabs")->setCurrentIndex(0);
    list->setCurrentIndex(list->model()->index(1, 0));
    // Clearing the recorded calls leaves only what Enter causes.
    m_pane->forgetCalls();

    QTest::keyClick(list, Qt::Key_Return);

    // Enter on the second entry navigates the pane to that entry's address and does nothing else.
    EXPECT_EQ(m_pane->calls(), std::vector<RecordingPane::Call>{
                                   RecordingPane::navigateTo(QStringLiteral("http://img.alicdn.com/b.jpg"))});
}

TEST_F(KeyboardTest, altLetterAndF10_openTheMenus)
{
    auto* menus = find<QMenuBar>("menuBar");
    const std::pair<Qt::Key, const char*> mnemonics[] = {
        {Qt::Key_F, "fileMenu"}, {Qt::Key_E, "editMenu"}, {Qt::Key_A, "commandMenu"}, {Qt::Key_H, "tutorialMenu"}};
    for (const auto& [letter, menuName] : mnemonics) {
        auto* menu = find<QMenu>(menuName);
        QTest::keyClick(find<QWidget>("codeArea"), letter, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000)) << menuName;
        menu->close();
        // Closing the menu and clearing the active action leaves the menu bar out of menu mode, so
        // the next Alt letter starts fresh.
        menus->setActiveAction(nullptr);
    }
    QTest::keyClick(find<QWidget>("codeArea"), Qt::Key_F10);
    EXPECT_TRUE(QTest::qWaitFor([this] { return find<QMenu>("fileMenu")->isVisible(); }, 2000));
    find<QMenu>("fileMenu")->close();
}

TEST_F(KeyboardTest, afterF10AndEsc_tabMovesOnFromTheControlThatHadTheFocus)
{
    // The focus is set on the download button so the test can see where Tab resumes after the menu
    // closes.
    find<QWidget>("downloadButton")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(find<QWidget>("downloadButton"), Qt::Key_F10);
    auto* file = find<QMenu>("fileMenu");
    ASSERT_TRUE(QTest::qWaitFor([file] { return file->isVisible(); }, 2000));
    QTest::keyClick(file, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([file] { return !file->isVisible(); }, 2000));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Tab goes on from the download button as in the custom order, showing F10 and Esc gave the
    // focus back to it.
    EXPECT_EQ(focusName(), QStringLiteral("originalsBox"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(focusName(), QStringLiteral("keepFormatBox"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(focusName(), QStringLiteral("codeArea"));
}

TEST_F(KeyboardTest, commandKeys_clickTheirButtons_andTheMenuNamesThemWithTheirKeys)
{
    struct Case {
        const char* button;
        const char* action;
        QKeySequence keys;
        ExtractionMode mode;
    };
    // Each command has its button, menu action, key sequence and the mode in which its button is
    // shown.
    const Case cases[] = {
        {"parseButton", "parseAction", QKeySequence(Qt::CTRL | Qt::Key_R), ExtractionMode::Custom},
        {"downloadButton", "downloadAction", QKeySequence(Qt::CTRL | Qt::Key_S), ExtractionMode::Custom},
        {"itemButton", "itemAction", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), ExtractionMode::ItemPage}};
    m_desktop.setNextFolder(QString()); // the download's picker is cancelled
    const QList<QAction*> menuEntries = find<QMenu>("commandMenu")->actions();
    // The command menu holds exactly these three entries, in this order, so the index i pairs menu
    // entry and case.
    ASSERT_EQ(menuEntries.size(), static_cast<qsizetype>(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        m_window->setMode(c.mode);
        setSourceList("http://a/b.jpg");
        // Set on every pass, since the item command is only available once an item is read.
        find<QPushButton>("itemButton")->setEnabled(true); // as after an item was read
        auto* pushButton = find<QPushButton>(c.button);
        // The tooltip names the keys in the platform's native form, e.g. Ctrl+Shift+S.
        EXPECT_TRUE(pushButton->toolTip().contains(c.keys.toString(QKeySequence::NativeText))) << c.button;
        EXPECT_EQ(menuEntries[static_cast<qsizetype>(i)], find<QAction>(c.action)) << c.button;
        EXPECT_EQ(menuEntries[static_cast<qsizetype>(i)]->shortcut(), c.keys) << c.button;
        EXPECT_EQ(menuEntries[static_cast<qsizetype>(i)]->text(), pushButton->text()) << c.button;
        int clicks = 0;
        const auto connection = QObject::connect(pushButton, &QPushButton::clicked, [&clicks] { ++clicks; });
        // The keys go to the code area, not the button, so the shortcut must work from anywhere in
        // the window.
        QTest::keySequence(find<QWidget>("codeArea"), c.keys);
        QObject::disconnect(connection);
        EXPECT_EQ(clicks, 1) << c.button;
    }
}

TEST_F(KeyboardTest, aCommandWhoseButtonIsOffOrHidden_isOffInTheMenuAndItsKeysDoNothing)
{
    auto* itemButton = find<QPushButton>("itemButton");
    auto* itemAction = find<QAction>("itemAction");
    int clicks = 0;
    // The connection stays for the whole test, so clicks counts every press from any source.
    QObject::connect(itemButton, &QPushButton::clicked, [&clicks] { ++clicks; });

    m_window->setMode(ExtractionMode::ItemPage);
    // In item-page mode the action follows the button: off before an item is read, on once the
    // button is enabled.
    EXPECT_FALSE(itemAction->isEnabled()) << "no item read yet";
    itemButton->setEnabled(true);
    EXPECT_TRUE(itemAction->isEnabled());
    m_window->setMode(ExtractionMode::Custom);
    // Switching to the custom mode hides the button, and the action goes off even though the
    // button itself is still enabled.
    EXPECT_FALSE(itemAction->isEnabled()) << "the button is hidden in the custom mode";
    QTest::keySequence(find<QWidget>("codeArea"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    // With the action off, its key sequence must not click the button.
    EXPECT_EQ(clicks, 0);
}

} // namespace
} // namespace pixtrawl::test

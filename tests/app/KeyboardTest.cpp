#include "WindowTest.h"

#include "CodeAreaEdit.h"
#include "PictureListView.h"
#include "SourceListEdit.h"

#include <QAction>
#include <QApplication>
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
        // The real pane takes the focus like any control; the stand-in is told to.
        m_pane->setFocusPolicy(Qt::StrongFocus);
        QApplication::setActiveWindow(m_window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    }

    // What has the focus, named as the window names its controls (the tab bar by its tabs).
    static QString focusName()
    {
        QWidget* focus = QApplication::focusWidget();
        if (!focus)
            return QStringLiteral("(none)");
        if (focus->inherits("QTabBar"))
            return focus->parentWidget()->objectName();
        return focus->objectName();
    }

    // The controls that the key visits from the start on, until the focus comes back to it.
    QStringList walk(const char* start, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        find<QWidget>(start)->setFocus(Qt::OtherFocusReason);
        QStringList visited;
        for (int step = 0; step < 40; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
            if (focusName() == QLatin1String(start))
                break;
            visited << focusName();
        }
        return visited;
    }
};

TEST_F(KeyboardTest, tab_followsTheDesignedOrderWithOnlyTheCheckedModeButton)
{
    // The custom mode, with the picture source tab in front as at start-up.
    const QStringList custom{QStringLiteral("downloadButton"),
                             QStringLiteral("originalsBox"),
                             QStringLiteral("keepFormatBox"),
                             QStringLiteral("customModeButton"),
                             QStringLiteral("codeArea"),
                             QStringLiteral("listTabs"),
                             QStringLiteral("sourceList"),
                             QStringLiteral("confirmChangesButton"),
                             QStringLiteral("addHttpPrefixButton"),
                             QStringLiteral("removeNonPicturesButton"),
                             QStringLiteral("correctErrorsButton"),
                             QStringLiteral("browserPane")};
    EXPECT_EQ(walk("parseButton"), custom);

    m_window->setMode(ExtractionMode::ItemPage);
    find<QTabWidget>("listTabs")->setCurrentIndex(0);
    const QStringList itemPage{
        QStringLiteral("downloadButton"), QStringLiteral("originalsBox"),       QStringLiteral("keepFormatBox"),
        QStringLiteral("itemAddressBox"), QStringLiteral("itemPageModeButton"), QStringLiteral("codeArea"),
        QStringLiteral("listTabs"),       QStringLiteral("pictureList"),        QStringLiteral("browserPane")};
    EXPECT_EQ(walk("parseButton"), itemPage);
}

TEST_F(KeyboardTest, shiftTab_walksTheSameOrderBackwards)
{
    QStringList forwards = walk("parseButton");
    QStringList backwards = walk("parseButton", Qt::ShiftModifier);
    std::reverse(backwards.begin(), backwards.end());
    EXPECT_EQ(backwards, forwards);
}

TEST_F(KeyboardTest, tabInTheCodeAreaAndTheSourceList_movesOnWithoutTypingATab)
{
    setCodeArea("<img src=\"a.jpg\">");
    setSourceList("http://a/b.jpg");
    const std::pair<const char*, const char*> cases[] = {{"codeArea", "listTabs"},
                                                         {"sourceList", "confirmChangesButton"}};
    for (const auto& [edit, next] : cases) {
        find<QWidget>(edit)->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(find<QWidget>(edit), Qt::Key_Tab);
        EXPECT_EQ(focusName(), QLatin1String(next)) << edit;
        find<QWidget>(edit)->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(find<QWidget>(edit), Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_NE(focusName(), QLatin1String(edit)) << edit;
    }
    EXPECT_EQ(codeArea(), "<img src=\"a.jpg\">");
    EXPECT_EQ(sourceList(), "http://a/b.jpg");
}

TEST_F(KeyboardTest, enterOnAPictureListEntry_previewsIt)
{
    setSourceList("http://img.alicdn.com/a.jpg\r\nhttp://img.alicdn.com/b.jpg\r\n");
    click("confirmChangesButton");
    auto* list = find<PictureListView>("pictureList");
    find<QTabWidget>("listTabs")->setCurrentIndex(0);
    list->setCurrentIndex(list->model()->index(1, 0));
    m_pane->forgetCalls();

    QTest::keyClick(list, Qt::Key_Return);

    EXPECT_EQ(m_pane->calls(), std::vector<RecordingPane::Call>{
                                   RecordingPane::navigateTo(QStringLiteral("http://img.alicdn.com/b.jpg"))});
}

TEST_F(KeyboardTest, altLetterAndF10_openTheMenus)
{
    auto* menus = find<QMenuBar>("menuBar");
    const std::pair<Qt::Key, const char*> mnemonics[] = {
        {Qt::Key_F, "fileMenu"}, {Qt::Key_E, "editMenu"}, {Qt::Key_H, "tutorialMenu"}};
    for (const auto& [letter, menuName] : mnemonics) {
        auto* menu = find<QMenu>(menuName);
        QTest::keyClick(find<QWidget>("codeArea"), letter, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000)) << menuName;
        menu->close();
        menus->setActiveAction(nullptr);
    }
    QTest::keyClick(find<QWidget>("codeArea"), Qt::Key_F10);
    EXPECT_TRUE(QTest::qWaitFor([this] { return find<QMenu>("fileMenu")->isVisible(); }, 2000));
    find<QMenu>("fileMenu")->close();
}

TEST_F(KeyboardTest, shortcutsOfParseAndDownload_clickTheirButtonsAndAreNamedInTheTooltips)
{
    const std::pair<const char*, QKeySequence> cases[] = {{"parseButton", QKeySequence(Qt::CTRL | Qt::Key_R)},
                                                          {"downloadButton", QKeySequence(Qt::CTRL | Qt::Key_S)}};
    m_desktop.setNextFolder(QString()); // the download's picker is cancelled
    setSourceList("http://a/b.jpg");
    for (const auto& [button, keys] : cases) {
        auto* pushButton = find<QPushButton>(button);
        EXPECT_TRUE(pushButton->toolTip().contains(keys.toString(QKeySequence::NativeText))) << button;
        bool clicked = false;
        const auto connection = QObject::connect(pushButton, &QPushButton::clicked, [&clicked] { clicked = true; });
        QTest::keySequence(find<QWidget>("codeArea"), keys);
        QObject::disconnect(connection);
        EXPECT_TRUE(clicked) << button;
    }
}

} // namespace
} // namespace pixtrawl::test

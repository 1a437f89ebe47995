// The main menu's own entries: the last download's folder, quitting, the code area's
// paste and clear, and the About box.
#include "TempFolder.h"
#include "WindowTest.h"

#include "widgets/CodeAreaEdit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <filesystem>

namespace pixtrawl::test {
namespace {

class MainMenuTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        m_desktop.recordOpenedFolders();
        createAndStart();
    }

    // A download of a list without pictures: the day's folder is made, nothing is fetched.
    void downloadInto(const QString& base)
    {
        setSourceList("no picture\r\n");
        m_desktop.setNextFolder(base);
        download();
    }

    pixtrawl::testing::TempFolder m_base;
};

TEST_F(MainMenuTest, openDownloadFolder_isOffUntilADownloadAndThenOpensItsFolderAgain)
{
    auto* open = find<QAction>("openDownloadFolder");
    EXPECT_FALSE(open->isEnabled());
    open->trigger();
    EXPECT_TRUE(m_desktop.openedFolders().empty());

    // A cancelled picker makes no folder, so there is still none to open.
    downloadInto(QString());
    EXPECT_FALSE(open->isEnabled());

    downloadInto(QFile::decodeName(m_base.path().c_str()));
    const QString dayFolder = QFile::decodeName((m_base.path() / "KtImg20260921").c_str());
    ASSERT_TRUE(std::filesystem::is_directory(m_base.path() / "KtImg20260921"));
    EXPECT_TRUE(open->isEnabled());
    const std::size_t openedByDownload = m_desktop.openedFolders().size();

    open->trigger();

    ASSERT_EQ(m_desktop.openedFolders().size(), openedByDownload + 1);
    EXPECT_EQ(m_desktop.openedFolders().back(), dayFolder);
}

TEST_F(MainMenuTest, openDownloadFolderWithoutAFileBrowser_saysSoNamingTheFolderWithoutAFullStop)
{
    downloadInto(QFile::decodeName(m_base.path().c_str()));
    m_desktop.recordOpenedFolders(false);
    m_boxes.forgetAnswered();

    find<QAction>("openDownloadFolder")->trigger();

    ASSERT_FALSE(shownBoxes().empty());
    const MessageBoxSeam::Box& box = shownBoxes().back();
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.text, QStringLiteral("无法在文件管理器中打开文件夹：") +
                            QFile::decodeName((m_base.path() / "KtImg20260921").c_str()));
}

TEST_F(MainMenuTest, editEntries_pasteIntoAndClearTheCodeArea)
{
    setCodeArea("");
    QApplication::clipboard()->setText(QStringLiteral("<img src=\"//img.alicdn.com/a.jpg\">"));

    find<QAction>("editPaste")->trigger();
    EXPECT_EQ(codeArea(), "<img src=\"//img.alicdn.com/a.jpg\">");

    find<QAction>("editClear")->trigger();
    EXPECT_EQ(codeArea(), "");
}

TEST_F(MainMenuTest, quitAndCtrlQ_closeTheWindow)
{
    find<QAction>("quit")->trigger();
    EXPECT_FALSE(m_window->isVisible());

    m_window->show();
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get(), 5000));
    QTest::keyClick(find<CodeAreaEdit>("codeArea"), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !m_window->isVisible(); }, 5000));
}

TEST_F(MainMenuTest, about_namesTheVersionTheLicenceAndEachLibraryWithItsVersion)
{
    find<QAction>("about")->trigger();

    ASSERT_EQ(shownBoxes().size(), 1u);
    const MessageBoxSeam::Box& box = shownBoxes()[0];
    EXPECT_EQ(box.title, QStringLiteral("关于 Pixtrawl"));
    const auto has = [&box](std::string_view text) {
        return box.text.contains(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    };
    EXPECT_TRUE(has(PIXTRAWL_CONFIGURED_VERSION)) << box.text.toStdString();
    EXPECT_TRUE(has(PIXTRAWL_CONFIGURED_LICENSE)) << box.text.toStdString();
    EXPECT_TRUE(has("Qt " + std::string(qVersion()))) << box.text.toStdString();
    for (const char* library : {"libcurl ", "glibc "}) {
        const QRegularExpression versioned(QRegularExpression::escape(QString::fromLatin1(library)) +
                                           QStringLiteral(".*\\d+\\.\\d+"));
        EXPECT_TRUE(box.text.contains(versioned)) << library << " in " << box.text.toStdString();
    }
}

} // namespace
} // namespace pixtrawl::test

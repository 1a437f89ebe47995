// Qt's own texts in the user's language: the folder picker as the download asks for
// a folder, the buttons of the message boxes, and the edits' context menus.
#include "window/QtTranslations.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTextEdit>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

namespace pixtrawl::test {
namespace {

// Every text that Qt itself puts on the folder picker, a message box and the two
// kinds of edit menus; file names are the user's and are left out.
QStringList QtOwnTexts()
{
    QStringList texts;
    QFileDialog picker(nullptr, QString(), QString());
    picker.setFileMode(QFileDialog::Directory);
    picker.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly | QFileDialog::DontUseNativeDialog);
    texts << picker.windowTitle();
    for (const QLabel* label : picker.findChildren<QLabel*>())
        texts << label->text();
    for (const QAbstractButton* button : picker.findChildren<QAbstractButton*>())
        texts << button->text() << button->toolTip();
    for (const QComboBox* box : picker.findChildren<QComboBox*>(QStringLiteral("fileTypeCombo")))
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
    // The type column of the picker's folders.
    texts << QFileIconProvider().type(QFileInfo(QDir::tempPath()));
    for (const QTreeView* view : picker.findChildren<QTreeView*>())
        for (int i = 0; i < view->model()->columnCount(); ++i)
            texts << view->model()->headerData(i, Qt::Horizontal).toString();

    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("t"), QStringLiteral("x"), QMessageBox::Ok);
    texts << box.button(QMessageBox::Ok)->text();

    QLineEdit line;
    std::unique_ptr<QMenu> lineMenu(line.createStandardContextMenu());
    QTextEdit area;
    std::unique_ptr<QMenu> areaMenu(area.createStandardContextMenu());
    for (const QMenu* menu : {lineMenu.get(), areaMenu.get()})
        for (const QAction* action : menu->actions())
            texts << action->text();
    texts.removeAll(QString());
    return texts;
}

// The texts that read as English words: Latin letters once the shortcut marks,
// such as the "(&C)" behind a Chinese caption, are taken out.
QStringList English(const QStringList& texts)
{
    static const QRegularExpression shortcut(QStringLiteral("\\(&.\\)|&|\\t.*$"));
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]{2,}"));
    QStringList english;
    for (const QString& text : texts)
        if (QString(text).remove(shortcut).contains(latin))
            english << text;
    return english;
}

TEST(QtTranslationsTest, chineseLocale_putsTheFolderPickerTheBoxesAndTheMenusIntoChinese)
{
    ASSERT_FALSE(English(QtOwnTexts()).isEmpty()) << "without a catalogue Qt speaks English";
    {
        const QtTranslations translations(QLocale(QLocale::Chinese, QLocale::China));
        EXPECT_EQ(translations.installed(), QStringList({QStringLiteral("qtbase"), QStringLiteral("qtwebengine")}));
        const QStringList texts = QtOwnTexts();
        EXPECT_GT(texts.size(), 20);
        EXPECT_EQ(English(texts), QStringList());
        // The browser pane's context menu comes from the engine's own catalogue.
        EXPECT_NE(QCoreApplication::translate("RenderViewContextMenuQt", "Back"), QStringLiteral("Back"));
        EXPECT_NE(QCoreApplication::translate("RenderViewContextMenuQt", "Reload"), QStringLiteral("Reload"));
    }
    // Gone with the object.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

TEST(QtTranslationsTest, otherLocales_getTheirLanguageOrStayEnglish)
{
    {
        const QtTranslations german(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_TRUE(german.installed().contains(QStringLiteral("qtbase")));
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
    }
    const QtTranslations plain(QLocale::c());
    EXPECT_EQ(plain.installed(), QStringList());
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

TEST(QtTranslationsTest, folderWithoutCatalogues_installsNothing)
{
    const QtTranslations none(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("/nonexistent-folder"));
    EXPECT_EQ(none.installed(), QStringList());
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

} // namespace
} // namespace pixtrawl::test

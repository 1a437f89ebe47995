/*
 * Builds the code area's pop-up menu and the menu bar's four menus as children of the window,
 * giving every menu and action an object name. The given command actions are added to the 操作 menu
 * as they are; the window connects all actions later through the getters. The one behaviour set up
 * here is F10: an action on the window that makes the menu bar's first entry active.
 */
#include "window/MainMenus.h"

#include "widgets/QtText.h"
#include "widgets/WidgetParts.h"

#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace pixtrawl {

using namespace WidgetParts;

MainMenus::MainMenus(QMainWindow& window, const std::vector<QAction*>& commands)
{
    // Parented to the window, which owns it; it appears only when the window pops it up.
    m_codeAreaMenu = Named(new QMenu(&window), "codeAreaMenu");
    m_popupPaste = Named(m_codeAreaMenu->addAction(FromUtf8("粘贴")), "popupPaste");
    m_popupClear = Named(m_codeAreaMenu->addAction(FromUtf8("清空")), "popupClear");

    // QMainWindow::menuBar makes the bar on its first call, so this call also puts the bar into
    // the window.
    QMenuBar* menus = Named(window.menuBar(), "menuBar");
    // The &-marked letter opens the menu with Alt.
    QMenu* file = Named(menus->addMenu(FromUtf8("  文件(&F)  ")), "fileMenu");
    m_openSavedPage = Named(file->addAction(FromUtf8("打开网页文件…")), "openSavedPage");
    file->addSeparator();
    m_logInTaobao = Named(file->addAction(FromUtf8("登录淘宝")), "logInTaobao");
    m_logIn1688 = Named(file->addAction(FromUtf8("登录 1688")), "logIn1688");
    m_importCookies = Named(file->addAction(FromUtf8("导入 Cookie 文件…")), "importCookies");
    m_clearLogins = Named(file->addAction(FromUtf8("清除登录信息")), "clearLogins");
    file->addSeparator();
    m_openDownloadFolder = Named(file->addAction(FromUtf8("打开下载文件夹")), "openDownloadFolder");
    m_openDownloadFolder->setEnabled(false); // no download yet
    file->addSeparator();
    m_quit = Named(file->addAction(FromUtf8("退出")), "quit");
    m_quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    QMenu* edit = Named(menus->addMenu(FromUtf8("  编辑(&E)  ")), "editMenu");
    m_editPaste = Named(edit->addAction(FromUtf8("粘贴")), "editPaste");
    m_editClear = Named(edit->addAction(FromUtf8("清空")), "editClear");
    QMenu* commandMenu = Named(menus->addMenu(FromUtf8("  操作(&A)  ")), "commandMenu");
    // These are the same QAction objects the main buttons use, so they share keys and enabled
    // state with them.
    for (QAction* command : commands)
        commandMenu->addAction(command);
    QMenu* tutorials = Named(menus->addMenu(FromUtf8("  使用教程(&H)  ")), "tutorialMenu");
    m_pictureTutorial = Named(tutorials->addAction(FromUtf8("图文教程")), "pictureTutorial");
    m_videoTutorial = Named(tutorials->addAction(FromUtf8("视频教程")), "videoTutorial");
    tutorials->addSeparator();
    m_about = Named(tutorials->addAction(FromUtf8("关于 Pixtrawl")), "about");

    // F10 opens the first menu, as on the desktops whose programs sellers know; the
    // titles' letters open theirs with Alt.
    m_openMenuBar = Named(new QAction(&window), "openMenuBar");
    m_openMenuBar->setShortcut(QKeySequence(Qt::Key_F10));
    // Added to the window so that its F10 shortcut works while the window has focus, with no menu
    // open.
    window.addAction(m_openMenuBar);
    QObject::connect(m_openMenuBar, &QAction::triggered, menus, [menus] {
        // Skips a bar that is disabled, as during a download, or that has no entries, before
        // making its first entry active.
        if (menus->isEnabled() && !menus->actions().isEmpty())
            menus->setActiveAction(menus->actions().first());
    });
}

} // namespace pixtrawl

#pragma once

#include <vector>

class QAction;
class QMainWindow;
class QMenu;

namespace pixtrawl {

// The window's menu bar and the code area's pop-up menu. It only builds them, as
// children of the window; the window connects their actions. The menu 操作 holds the
// given commands (the main buttons' actions, with their keys).
class MainMenus final {
public:
    MainMenus(QMainWindow& window, const std::vector<QAction*>& commands);

    QMenu* codeAreaMenu() const { return m_codeAreaMenu; }
    QAction* popupPaste() const { return m_popupPaste; }
    QAction* popupClear() const { return m_popupClear; }
    // 文件: a saved item page, and the browser's logins.
    QAction* openSavedPage() const { return m_openSavedPage; }
    QAction* logInTaobao() const { return m_logInTaobao; }
    QAction* logIn1688() const { return m_logIn1688; }
    QAction* importCookies() const { return m_importCookies; }
    QAction* clearLogins() const { return m_clearLogins; }
    // Off until a download has made its folder.
    QAction* openDownloadFolder() const { return m_openDownloadFolder; }
    QAction* quit() const { return m_quit; }
    QAction* editPaste() const { return m_editPaste; }
    QAction* editClear() const { return m_editClear; }
    QAction* pictureTutorial() const { return m_pictureTutorial; }
    QAction* videoTutorial() const { return m_videoTutorial; }
    QAction* about() const { return m_about; }
    // F10: opens the first menu.
    QAction* openMenuBar() const { return m_openMenuBar; }

private:
    QMenu* m_codeAreaMenu = nullptr;
    QAction* m_popupPaste = nullptr;
    QAction* m_popupClear = nullptr;
    QAction* m_openSavedPage = nullptr;
    QAction* m_logInTaobao = nullptr;
    QAction* m_logIn1688 = nullptr;
    QAction* m_importCookies = nullptr;
    QAction* m_clearLogins = nullptr;
    QAction* m_openDownloadFolder = nullptr;
    QAction* m_quit = nullptr;
    QAction* m_editPaste = nullptr;
    QAction* m_editClear = nullptr;
    QAction* m_pictureTutorial = nullptr;
    QAction* m_videoTutorial = nullptr;
    QAction* m_about = nullptr;
    QAction* m_openMenuBar = nullptr;
};

} // namespace pixtrawl

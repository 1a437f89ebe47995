#pragma once

#include <QObject>
#include <QPointer>

class QLabel;

namespace pixtrawl {

class BrowserPane;
class DesktopSeam;
class LoginStore;
class MainMenus;
class ParseController;
class StatusPanels;
class WindowMessages;

// The 文件 menu's login entries and the status bar's word on the logins: 登录淘宝 and
// 登录 1688 open their login pages in the pane, 导入 Cookie 文件… takes a cookies.txt
// file into the browser, 清除登录信息 forgets every login once the user agrees. Without
// a login store (a window on a stand-in pane) only the login pages open.
class LoginActions final : public QObject {
    Q_OBJECT
public:
    LoginActions(QWidget& window, const MainMenus& menus, BrowserPane& pane, ParseController& parse,
                 WindowMessages& messages, DesktopSeam& desktop, StatusPanels& status, QObject* parent = nullptr);

    void setLoginStore(LoginStore* store);
    // What the status bar says of the logins.
    QString loginText() const;

    static constexpr const char* TaobaoLoginAddress = "https://login.taobao.com/member/login.jhtml";
    static constexpr const char* LoginAddress1688 = "https://login.1688.com/member/signin.htm";

private:
    void openLoginPage(const char* address);
    void importCookies();
    void clearLogins();
    void showLoginState();

    QWidget& m_window;
    BrowserPane& m_pane;
    ParseController& m_parse;
    WindowMessages& m_messages;
    DesktopSeam& m_desktop;
    StatusPanels& m_status;
    const MainMenus& m_menus;
    QLabel* m_loginState;
    QPointer<LoginStore> m_store;
};

} // namespace pixtrawl

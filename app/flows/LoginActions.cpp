/*
 * Connects the login menu entries to the pane and the login store, and keeps a permanent
 * status-bar label in step with the store's loginChanged. The store can be swapped or absent:
 * setLoginStore moves the connection to the new store and enables import and clearing only while
 * one is set. Cookie import reads the picked file, parses it against the current time, hands the
 * cookies to the store with a time limit, and tells the taken, expired and refused counts once the
 * store calls back.
 */
#include "flows/LoginActions.h"

#include "window/DesktopSeam.h"
#include "window/MainMenus.h"
#include "flows/ParseController.h"
#include "widgets/QtText.h"
#include "widgets/StatusPanels.h"
#include "window/WindowMessages.h"
#include "capture/BrowserPane.h"
#include "capture/LoginStore.h"
#include "extract/CookiesTxt.h"

#include <QAction>
#include <QDateTime>
#include <QFile>
#include <QLabel>

namespace pixtrawl {

namespace {

// How long the browser may take to take imported cookies in.
constexpr std::chrono::seconds CookieImportLimit{10};

} // namespace

LoginActions::LoginActions(QWidget& window, const MainMenus& menus, BrowserPane& pane, ParseController& parse,
                           WindowMessages& messages, DesktopSeam& desktop, StatusPanels& status, QObject* parent)
    : QObject(parent),
      m_window(window),
      m_pane(pane),
      m_parse(parse),
      m_messages(messages),
      m_desktop(desktop),
      m_status(status),
      m_menus(menus),
      m_loginState(new QLabel(&status))
{
    m_loginState->setObjectName(QStringLiteral("loginState"));
    m_loginState->setTextFormat(Qt::PlainText);
    status.addPermanentWidget(m_loginState);
    connect(menus.logInTaobao(), &QAction::triggered, this, [this] { openLoginPage(TaobaoLoginAddress); });
    connect(menus.logIn1688(), &QAction::triggered, this, [this] { openLoginPage(LoginAddress1688); });
    connect(menus.importCookies(), &QAction::triggered, this, &LoginActions::importCookies);
    connect(menus.clearLogins(), &QAction::triggered, this, &LoginActions::clearLogins);
    // Starts without a store: import and clearing are disabled and the label is empty until a
    // store is set.
    setLoginStore(nullptr);
}

void LoginActions::setLoginStore(LoginStore* store)
{
    // Removes every connection from the old store to this object, so a replaced store no longer
    // moves the label; m_store is a QPointer, so a store already destroyed reads as null and is
    // skipped.
    if (m_store)
        m_store->disconnect(this);
    m_store = store;
    m_menus.importCookies()->setEnabled(store != nullptr);
    m_menus.clearLogins()->setEnabled(store != nullptr);
    if (store)
        connect(store, &LoginStore::loginChanged, this, &LoginActions::showLoginState);
    showLoginState();
}

QString LoginActions::loginText() const
{
    if (!m_store)
        return {};
    QStringList sites;
    if (m_store->loggedIn(LoginSite::Taobao))
        sites << FromUtf8("淘宝");
    if (m_store->loggedIn(LoginSite::Alibaba1688))
        sites << QStringLiteral("1688");
    // With both sites logged in the text is "已登录：淘宝、1688"; with neither, "未登录".
    return sites.isEmpty() ? FromUtf8("未登录") : FromUtf8("已登录：") + sites.join(FromUtf8("、"));
}

void LoginActions::showLoginState() { m_loginState->setText(loginText()); }

void LoginActions::openLoginPage(const char* address)
{
    // A wait at a login page goes on: the item comes once the person has logged in.
    if (m_parse.state() != ParseController::State::WaitingAtWall)
        m_parse.moveOn();
    try {
        // navigate may throw; its message goes to an error box and nothing else changes.
        m_pane.navigate(QString::fromLatin1(address));
    } catch (const std::exception& error) {
        m_messages.error(QString::fromUtf8(error.what()));
    }
}

void LoginActions::importCookies()
{
    if (!m_store)
        return;
    const QString path = m_desktop.pickFile(&m_window, FromUtf8("Cookie 文件 (*.txt);;所有文件 (*)"));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_messages.error(FromUtf8("读不了 Cookie 文件：") + path + QStringLiteral("（%1）").arg(file.errorString()));
        return;
    }
    const QByteArray bytes = file.readAll();
    CookiesTxtContents contents;
    try {
        // The current time in seconds is given so the reader can skip expired cookies, counted in
        // expiredSkipped; a file it cannot read throws CookiesTxtError, shown with the path, and
        // nothing is imported.
        contents = ReadCookiesTxt(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                                  QDateTime::currentSecsSinceEpoch());
    } catch (const CookiesTxtError& error) {
        m_messages.error(path + FromUtf8("：") + QString::fromUtf8(error.what()));
        return;
    }
    const auto taken = static_cast<int>(contents.cookies.size());
    const int expired = contents.expiredSkipped;
    m_store->importCookies(contents.cookies, CookieImportLimit, this, [this, taken, expired](int refused) {
        // The counts are captured by value, so the callback needs no locals of this call: 20
        // cookies taken with 3 refused gives "已导入 17 个 Cookie，浏览器没有接受 3 个".
        QString text = FromUtf8("已导入 %1 个 Cookie").arg(taken - refused);
        if (expired > 0)
            text += FromUtf8("，跳过 %1 个已过期的").arg(expired);
        if (refused > 0)
            text += FromUtf8("，浏览器没有接受 %1 个").arg(refused);
        m_status.showMessage(text);
    });
}

void LoginActions::clearLogins()
{
    // Without a store, or when the user answers no, nothing is cleared.
    if (!m_store || !m_messages.askYesNo("清除淘宝和 1688 的登录信息吗？清除后需要重新登录。"))
        return;
    m_store->clearLogins();
    m_status.showMessage(FromUtf8("已清除登录信息"));
}

} // namespace pixtrawl

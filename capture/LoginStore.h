#pragma once

#include "extract/CookiesTxt.h"
#include "extract/PageWall.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <vector>

namespace pixtrawl {

// Where the browser keeps the seller's logins, as the window asks after them: whether
// it is logged in, cookies to import, and clearing them all. The program's is the
// persistent browser profile.
class LoginStore : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~LoginStore() override = default;

    virtual bool loggedIn(LoginSite site) const = 0;
    // Sets the cookies; then, from the event loop, calls done with how many the browser
    // did not take within the limit.
    virtual void importCookies(const std::vector<NetscapeCookie>& cookies, std::chrono::milliseconds limit,
                               QObject* receiver, std::function<void(int refused)> done) = 0;
    // Forgets every login: the cookies, the cache and the pages' storage.
    virtual void clearLogins() = 0;

signals:
    // What loggedIn answers may have changed.
    void loginChanged();
};

} // namespace pixtrawl

/*
 * Turns a page-load failure into words for the user. An engine error name is matched against a
 * table of name prefixes, and the matched text is followed by the name in brackets. An HTTP error
 * status gets one fixed text followed by the status.
 */
#include "LoadFailureText.h"

#include <string_view>

namespace pixtrawl {

namespace {

// Links a prefix of the engine's error name to the UTF-8 text shown for it.
struct Reason {
    std::string_view namePrefix;
    std::string_view utf8Text;
};

// The first entry whose prefix begins the name says why; the names are the engine's.
constexpr Reason Reasons[] = {
    {"net::ERR_NAME_NOT_RESOLVED", "找不到服务器"},
    {"net::ERR_NAME_RESOLUTION_FAILED", "找不到服务器"},
    {"net::ERR_CONNECTION_REFUSED", "服务器拒绝连接"},
    {"net::ERR_CONNECTION_RESET", "连接被重置"},
    {"net::ERR_CONNECTION_CLOSED", "连接被服务器关闭"},
    {"net::ERR_CONNECTION_TIMED_OUT", "连接超时"},
    {"net::ERR_TIMED_OUT", "连接超时"},
    {"net::ERR_INTERNET_DISCONNECTED", "没有网络连接"},
    {"net::ERR_ADDRESS_UNREACHABLE", "无法访问该地址"},
    {"net::ERR_UNSAFE_PORT", "不允许访问该端口"},
    {"net::ERR_EMPTY_RESPONSE", "服务器没有返回内容"},
    {"net::ERR_TOO_MANY_REDIRECTS", "重定向次数过多"},
    {"net::ERR_PROXY_CONNECTION_FAILED", "无法连接代理服务器"},
    {"net::ERR_ABORTED", "加载被中止"},
    {"net::ERR_BLOCKED", "页面被拦截"},
    {"net::ERR_CERT_", "网站的安全证书有问题"},
    {"net::ERR_SSL_", "安全连接失败"},
};

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

} // namespace

QString NetworkFailureText(const QString& engineName)
{
    // This fallback is used when no prefix matches, including for an empty name.
    std::string_view reason = "网络错误";
    const QByteArray name = engineName.toUtf8();
    // Entries are tried in table order and the first match wins. The entries ending in an
    // underscore cover whole families of certificate and secure-connection errors.
    for (const Reason& entry : Reasons) {
        if (std::string_view(name.constData(), static_cast<std::size_t>(name.size())).starts_with(entry.namePrefix)) {
            reason = entry.utf8Text;
            break;
        }
    }
    // An empty name gets the text alone, without empty brackets.
    if (engineName.isEmpty())
        return FromUtf8(reason);
    return FromUtf8(reason) + QStringLiteral("（%1）").arg(engineName);
}

// For example, status 404 gives the fixed text followed by "（HTTP 404）".
QString HttpFailureText(int status) { return FromUtf8("服务器答复错误") + QStringLiteral("（HTTP %1）").arg(status); }

} // namespace pixtrawl

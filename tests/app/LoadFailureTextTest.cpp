// Why a page did not load, as the user reads it: in Chinese, with the engine's name
// of the error behind it.
#include "capture/LoadFailureText.h"

#include <gtest/gtest.h>

namespace pixtrawl::test {
namespace {

struct FailureCase {
    const char* engineName;
    const char* text;
};

TEST(LoadFailureTextTest, engineErrorNames_becomeChineseReasonsWithTheNameInBrackets)
{
    const FailureCase cases[] = {
        {"net::ERR_NAME_NOT_RESOLVED", "找不到服务器（net::ERR_NAME_NOT_RESOLVED）"},
        {"net::ERR_CONNECTION_REFUSED", "服务器拒绝连接（net::ERR_CONNECTION_REFUSED）"},
        {"net::ERR_CERT_DATE_INVALID", "网站的安全证书有问题（net::ERR_CERT_DATE_INVALID）"},
        {"net::ERR_SOMETHING_NEW", "网络错误（net::ERR_SOMETHING_NEW）"},
        {"", "网络错误"},
    };
    for (const FailureCase& item : cases) {
        SCOPED_TRACE(item.engineName);
        EXPECT_EQ(NetworkFailureText(QString::fromUtf8(item.engineName)), QString::fromUtf8(item.text));
    }
}

TEST(LoadFailureTextTest, errorStatus_isNamedWithItsNumber)
{
    EXPECT_EQ(HttpFailureText(404), QString::fromUtf8("服务器答复错误（HTTP 404）"));
}

} // namespace
} // namespace pixtrawl::test

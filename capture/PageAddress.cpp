#include "PageAddress.h"

namespace pixtrawl {

bool IsWebAddress(const QUrl& address)
{
    const QString scheme = address.scheme();
    return address.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

std::optional<QUrl> WebPageAddress(const QString& typed)
{
    const QUrl address = QUrl::fromUserInput(typed.trimmed());
    if (!IsWebAddress(address))
        return std::nullopt;
    return address;
}

} // namespace pixtrawl

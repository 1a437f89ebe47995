#include "PageAddress.h"

namespace pixtrawl {

bool IsWebAddress(const QUrl& address)
{
    const QString scheme = address.scheme();
    return address.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !address.host().isEmpty();
}

std::optional<QUrl> WebPageAddress(const QString& typed)
{
    const QString trimmed = typed.trimmed();
    // An address that names its scheme is taken as written: guessing would make a
    // broken one ("http://[::1") into another address ("http://http//[::1").
    const QUrl address =
        trimmed.contains(QLatin1String("://")) ? QUrl(trimmed, QUrl::TolerantMode) : QUrl::fromUserInput(trimmed);
    if (!IsWebAddress(address))
        return std::nullopt;
    return address;
}

} // namespace pixtrawl

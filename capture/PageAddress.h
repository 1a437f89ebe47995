#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace pixtrawl {

// Whether the address is a web page's: its scheme is http or https, and it names a host.
bool IsWebAddress(const QUrl& address);

// The address a user typed or pasted, read as a browser's address bar reads it:
// blanks around it dropped, http:// put in front when it has no scheme. None when it
// is not a web page's address (another scheme, no host, or nothing usable).
std::optional<QUrl> WebPageAddress(const QString& typed);

} // namespace pixtrawl

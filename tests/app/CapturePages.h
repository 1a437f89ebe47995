#pragma once

// Pages and limits that the capture's tests and the window's capture tests share.
#include "capture/CaptureSettings.h"

#include <QString>

#include <chrono>

namespace pixtrawl::test {

// Limits short enough that a test waits them out quickly.
inline const CaptureSettings ShortLimits{std::chrono::milliseconds(300), std::chrono::milliseconds(100),
                                         std::chrono::milliseconds(10)};

// A description area that still shows the marketplace's placeholder.
inline const QString PlaceholderPage =
    QStringLiteral("<html><body><div id=\"J_DivItemDesc\">描述加载中<div id=\"reviews\"></div></body></html>");

} // namespace pixtrawl::test

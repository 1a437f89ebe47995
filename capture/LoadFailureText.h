#pragma once

#include <QString>

namespace pixtrawl {

// Why a load failed, in words for the user, from the engine's error name
// ("net::ERR_NAME_NOT_RESOLVED"), which follows in brackets.
QString NetworkFailureText(const QString& engineName);
// A load that the server answered with an error status.
QString HttpFailureText(int status);

} // namespace pixtrawl

#pragma once

#include "capture/TextCaptureTarget.h"

namespace pixtrawl::cli {

using CliCaptureTarget = TextCaptureTarget;

} // namespace pixtrawl::cli

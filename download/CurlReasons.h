#pragma once

#include <curl/curl.h>

#include <string>

namespace pixtrawl {

// What went wrong, as the seller reads it: a Chinese reason for every code that a
// download can end with. Codes without a reason of their own give a general one with
// the code and the library's text in brackets. status is the last HTTP status seen
// (0 for none); headersEnded tells whether the last answer's header section ended.
std::string CurlFailureReason(CURLcode code, long status, bool headersEnded);

} // namespace pixtrawl

#pragma once

#include "extract/ScriptValue.h"

#include <optional>
#include <string_view>

namespace pixtrawl {

// The object a page's script assigns to name ("window.context", "_DATA_Detail"),
// however the script writes the assignment:
//   name = {…}                                  an object literal
//   name = JSON.parse("{\"a\":…}")              a JSON text in a string, escapes decoded
//   name = (function(b, d){…})(x, {…})          the object argument of a function called at once
//   var b = {…}; … name = b                     a variable assigned before
// The first assignment that gives an object counts; nullopt when none does. The name
// may stand behind a '.' ("window.__ICE_APP_CONTEXT__" found as "__ICE_APP_CONTEXT__").
// Takes time linear in the script. keep: which members are read (see ReadScriptValue).
std::optional<ScriptDocument> FindDataObject(std::string_view script, std::string_view name,
                                             const ScriptKeyFilter& keep = {});

} // namespace pixtrawl

#pragma once

#include "extract/ScriptValue.h"

#include <functional>
#include <optional>
#include <string_view>

namespace pixtrawl {

// The object a page's script assigns to name ("window.context", "_DATA_Detail"),
// however the script writes the assignment:
//   name = {…}                                  an object literal
//   name = JSON.parse("{\"a\":…}")              a JSON text in a string, escapes decoded
//   name = (function(b, d){…})(x, {…})          the object argument of a function called at once
//   var b = {…}; … name = b                     a variable assigned before
// The first assignment that gives an object that accept takes (any object without accept)
// counts, so that a page naming the global in a string or an early "name = {}" still gives
// its data; nullopt when none does. Names in the markup's HTML comments are passed over. The name
// may stand behind a '.' ("window.__ICE_APP_CONTEXT__" found as "__ICE_APP_CONTEXT__").
// Takes time linear in the script. keep: which members are read (see ReadScriptValue).
using DataObjectTest = std::function<bool(const ScriptValue& root)>;
std::optional<ScriptDocument> FindDataObject(std::string_view script, std::string_view name,
                                             const ScriptKeyFilter& keep = {}, const DataObjectTest& accept = {});

} // namespace pixtrawl

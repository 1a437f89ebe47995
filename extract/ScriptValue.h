#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace pixtrawl {

struct ScriptMember;

// A value read from a page script's object literal: JSON, or the looser JavaScript
// that setup scripts write (unquoted keys, '…' strings, trailing commas, functions).
struct ScriptValue {
    enum class Kind { Null, Boolean, Number, String, Array, Object };
    Kind kind = Kind::Null;
    std::string_view text;             // a string's decoded contents, a number's or boolean's literal
    std::vector<ScriptValue> items;    // an array's elements
    std::vector<ScriptMember> members; // an object's members, in the script's order

    bool isString() const { return kind == Kind::String; }
    // The first member named key, or nullptr (also when this is no object).
    const ScriptValue* member(std::string_view key) const;
    // The member's text when it is a string or a number, else "".
    std::string_view memberText(std::string_view key) const;
    // The value along a path of member names (at({"result", "data", "gallery"})), or
    // nullptr where a step is missing or no object.
    const ScriptValue* at(std::initializer_list<std::string_view> path) const;
    // The text of the value along the path when it is a string or a number, else "".
    std::string_view textAt(std::initializer_list<std::string_view> path) const;
    // Its text when a string or a number, else "".
    std::string_view scalarText() const { return kind == Kind::String || kind == Kind::Number ? text : ""; }
};

struct ScriptMember {
    std::string_view key;
    ScriptValue value;
};

// A value read from a script with the texts it owns. Texts without escapes are views
// into the script itself, so the script must outlive the document: a large data object
// then costs little more than its structure.
struct ScriptDocument {
    ScriptDocument() = default;
    // Moving keeps the decoded texts in place; a copy would leave the views on the original's.
    ScriptDocument(ScriptDocument&&) = default;
    ScriptDocument& operator=(ScriptDocument&&) = default;
    ScriptDocument(const ScriptDocument&) = delete;
    ScriptDocument& operator=(const ScriptDocument&) = delete;

    ScriptValue root;
    std::deque<std::string> decodedTexts; // where escaped texts are decoded to; a deque keeps them in place
};

// Objects and arrays nested deeper than this are skipped (read as null), so that a
// hostile page cannot exhaust the stack.
inline constexpr int ScriptValueDepthLimit = 48;

// Reads the value that starts at pos (after blanks and comments) and moves pos behind
// it. Never fails: what cannot be read becomes null, a value cut short keeps what was
// read, a string cut short runs to the end. Takes time linear in what it reads.
//
// keep, when given, says which members of objects are read: the others are passed over
// without being read into values, which makes a large object whose few known paths
// matter quick to read.
using ScriptKeyFilter = std::function<bool(std::string_view key)>;
ScriptDocument ReadScriptValue(std::string_view text, std::size_t& pos, const ScriptKeyFilter& keep = {});
// Reads the value at the start of a text that the document keeps (a string's decoded
// contents, such as the argument of JSON.parse).
ScriptDocument ReadScriptText(std::string text, const ScriptKeyFilter& keep = {});

} // namespace pixtrawl

/*
 * Tests that ReadScriptValue turns the loose object literals of setup scripts into a
 * ScriptDocument whose root is a tree of ScriptValue nodes. The Read helper starts at offset 0 and
 * drops the end position. Tests that care where reading stops call ReadScriptValue with their own
 * position instead. The cases cover key and literal forms, escape decoding, decoded texts that
 * must survive the document being moved, stopping right behind the value, skipping members refused
 * by a key filter, and nesting past ScriptValueDepthLimit.
 */
#include "extract/ScriptValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pixtrawl {
namespace {

ScriptDocument Read(std::string_view text)
{
    std::size_t pos = 0;
    return ReadScriptValue(text, pos);
}

TEST(ScriptValue, read_takesTheLooseObjectsOfSetupScripts)
{
    // The literal mixes bare, single-quoted, double-quoted and $-led keys and both comment styles.
    // It also holds a function whose body hides a ')' inside a string, a conditional expression,
    // and trailing commas in the list and the object.
    const ScriptDocument document = Read(R"({
        plain: 'single', "double": "two", $dollar_1: 3.5e2, /* a comment */ flag: true, none: null,
        // a line comment
        call: function (a) { return { b: [a, ')'] }; }, expression: a ? b : c, list: [1, 'x',],
        last: "end",
    })");
    const ScriptValue& value = document.root;
    ASSERT_EQ(value.kind, ScriptValue::Kind::Object);
    EXPECT_EQ(value.memberText("plain"), "single");
    EXPECT_EQ(value.memberText("double"), "two");
    // Numbers come back as their source text, so 3.5e2 stays "3.5e2" and is not turned into 350.
    EXPECT_EQ(value.memberText("$dollar_1"), "3.5e2");
    EXPECT_EQ(value.member("flag")->text, "true");
    EXPECT_EQ(value.member("none")->kind, ScriptValue::Kind::Null);
    // Functions and expressions are not evaluated; they read as Null, and reading goes on, so
    // "last" is still found.
    EXPECT_EQ(value.member("call")->kind, ScriptValue::Kind::Null);
    EXPECT_EQ(value.member("expression")->kind, ScriptValue::Kind::Null);
    // The trailing comma after 'x' adds no third item.
    EXPECT_EQ(value.member("list")->items.size(), 2u);
    EXPECT_EQ(value.memberText("last"), "end");
}

TEST(ScriptValue, read_decodesEscapes)
{
    const std::pair<const char*, const char*> cases[] = {
        {R"("a\/b\\c\"d")", "a/b\\c\"d"},
        {R"('it\'s')", "it's"},
        {R"("\u002F\u4e2d\x2F")", "/中/"},
        {R"("\ud83c\udf38")", "\xF0\x9F\x8C\xB8"},
        {R"("\ud83c alone")", "\xEF\xBF\xBD alone"},
        {R"("\uZZZZ\x")", "uZZZZx"},
        {R"("tab\there")", "tab\there"},
        {"\"line\\\ncontinued\"", "linecontinued"},
        {R"("cut short)", "cut short"},
        {R"("cut in an escape\)", "cut in an escape"},
    };
    for (const auto& [literal, decoded] : cases) {
        const ScriptDocument document = Read(literal);
        EXPECT_TRUE(document.root.isString()) << literal;
        EXPECT_EQ(document.root.text, decoded) << literal;
    }
}

// Every string holds an escape, so it must be decoded and cannot be a slice of the input. Each is
// also long enough to need heap storage, so the texts must outlive the move of their document.
TEST(ScriptValue, read_keepsManyDecodedTextsWhenTheDocumentMoves)
{
    std::string list = "[";
    for (int i = 0; i < 1000; ++i)
        list += (i ? ",\"" : "\"") + std::string("long enough to leave the small-string buffer \\u4e2d") +
                std::to_string(i) + "\"";
    list += "]";
    std::vector<ScriptDocument> documents;
    documents.push_back(Read(list));
    // This second insertion may reallocate the vector and move the first document.
    documents.emplace_back(Read("[]"));
    const ScriptValue& value = documents.front().root;
    ASSERT_EQ(value.items.size(), 1000u);
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ(value.items[i].text, "long enough to leave the small-string buffer 中" + std::to_string(i));
}

TEST(ScriptValue, read_movesBehindTheValueOnly)
{
    // The "}" inside the string must not close the object early.
    const std::string text = R"(  {"a":[1,{"b":"}"}]} ; var rest = 1;)";
    std::size_t pos = 0;
    ReadScriptValue(text, pos);
    // The leading spaces are skipped, but the position stops right behind the closing brace, so
    // the space after it stays unread.
    EXPECT_EQ(text.substr(pos), " ; var rest = 1;");
}

TEST(ScriptValue, read_skipsUnwantedMembersWithTheirStrings_escapedQuotesAndBackslashRunsIncluded)
{
    // Each skipped value holds what could end it early if read wrongly.
    const std::vector<std::string> skipped = {
        R"~("a\"b,}")~",       R"~("ends in a backslash\\")~", R"~("\\\"},{")~",  R"~('single \' quote')~",
        R"~(`tick ${x} ,}`)~", R"~([1,"]",{"k":"}"}])~",       R"~(f(1, "2)"))~", R"~(/* , } */ 3)~",
        "12.5e3 // , }\n",
    };
    for (const std::string& value : skipped) {
        const std::string text = R"({"skip":)" + value + R"(,"keep":"yes"} tail)";
        std::size_t pos = 0;
        // The filter refuses "skip", so that value is scanned over without being kept. Each
        // skipped value holds a comma, brace, quote or comment that would end the scan too early
        // if strings, template literals, brackets or comments were not honoured.
        const ScriptDocument document = ReadScriptValue(text, pos, [](std::string_view key) { return key != "skip"; });
        EXPECT_EQ(document.root.memberText("keep"), "yes") << value;
        EXPECT_EQ(text.substr(pos), " tail") << value;
    }
}

TEST(ScriptValue, read_skipsWhatIsNestedBeyondTheLimitAndReadsOn)
{
    std::string nested = "{\"deep\":";
    for (int i = 0; i < ScriptValueDepthLimit + 10; ++i)
        nested += "[";
    nested += "\"x\"";
    for (int i = 0; i < ScriptValueDepthLimit + 10; ++i)
        nested += "]";
    nested += ",\"after\":\"kept\"}";
    const ScriptDocument document = Read(nested);
    const ScriptValue& value = document.root;
    EXPECT_EQ(value.memberText("after"), "kept");
    // Counts the nested arrays that were built by following the first item down; the walk stops at
    // a non-array or an empty array.
    int depth = 0;
    for (const ScriptValue* level = value.member("deep"); level != nullptr && level->kind == ScriptValue::Kind::Array;
         level = level->items.empty() ? nullptr : &level->items.front())
        ++depth;
    // Levels past the limit are not built, yet "after" is still read, so the excess was skipped
    // and reading went on.
    EXPECT_LT(depth, ScriptValueDepthLimit);
}

} // namespace
} // namespace pixtrawl

#include "extract/ScriptValue.h"

#include <gtest/gtest.h>

#include <string>

namespace pixtrawl {
namespace {

ScriptValue Read(std::string_view text)
{
    std::size_t pos = 0;
    return ReadScriptValue(text, pos);
}

TEST(ScriptValue, read_takesTheLooseObjectsOfSetupScripts)
{
    const ScriptValue value = Read(R"({
        plain: 'single', "double": "two", $dollar_1: 3.5e2, /* a comment */ flag: true, none: null,
        // a line comment
        call: function (a) { return { b: [a, ')'] }; }, expression: a ? b : c, list: [1, 'x',],
        last: "end",
    })");
    ASSERT_EQ(value.kind, ScriptValue::Kind::Object);
    EXPECT_EQ(value.memberText("plain"), "single");
    EXPECT_EQ(value.memberText("double"), "two");
    EXPECT_EQ(value.memberText("$dollar_1"), "3.5e2");
    EXPECT_EQ(value.member("flag")->text, "true");
    EXPECT_EQ(value.member("none")->kind, ScriptValue::Kind::Null);
    EXPECT_EQ(value.member("call")->kind, ScriptValue::Kind::Null);
    EXPECT_EQ(value.member("expression")->kind, ScriptValue::Kind::Null);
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
        const ScriptValue value = Read(literal);
        EXPECT_TRUE(value.isString()) << literal;
        EXPECT_EQ(value.text, decoded) << literal;
    }
}

TEST(ScriptValue, read_movesBehindTheValueOnly)
{
    const std::string text = R"(  {"a":[1,{"b":"}"}]} ; var rest = 1;)";
    std::size_t pos = 0;
    ReadScriptValue(text, pos);
    EXPECT_EQ(text.substr(pos), " ; var rest = 1;");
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
    const ScriptValue value = Read(nested);
    EXPECT_EQ(value.memberText("after"), "kept");
    int depth = 0;
    for (const ScriptValue* level = value.member("deep"); level != nullptr && level->kind == ScriptValue::Kind::Array;
         level = level->items.empty() ? nullptr : &level->items.front())
        ++depth;
    EXPECT_LT(depth, ScriptValueDepthLimit);
}

} // namespace
} // namespace pixtrawl

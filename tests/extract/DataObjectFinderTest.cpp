/*
 * Checks FindDataObject, which searches a script or page for an assignment to a named global and
 * parses the object it receives, and ReadScriptValue, which parses one value at a position into a
 * ScriptDocument. The tables pair each way of writing the assignment with the member "a" expected
 * from it, and an empty expectation means no object comes back. A test passed to FindDataObject
 * makes the search pass over refused objects and try the next assignment. The last two tests cover
 * lookup by a path of member names and reading with a key filter.
 */
#include "extract/item/DataObjectFinder.h"

#include <gtest/gtest.h>

#include <string>

namespace pixtrawl {
namespace {

// Each form a page assigns its data object in; "found" is the object's member "a"
// as text, "" when no object is found.
struct FindCase {
    const char* form;
    std::string script;
    const char* found;
};

// A result comes from a plain "=" before an object, from JSON.parse of an object, from the first
// object argument of a function that is called, or from a variable last assigned before the
// global. Comparisons, longer names, constructors, arrays and functions that are never called give
// none. Assignments inside markup comments are passed over, but a script that hides behind "<!--"
// is read. Text that is cut short still gives what was read, as the "1" from an unterminated
// JSON.parse shows.
const FindCase kFinds[] = {
    {"an object literal", R"(window.context = {"a":"1"};)", "1"},
    {"an object literal behind a dot, unquoted keys", "x.window.context={a: '2'}", "2"},
    {"JSON.parse with escaped quotes and \\u escapes",
     R"(window.context = JSON.parse("{\"a\":\"\u7ea2 \\\"3\\\"\"}");)", "红 \"3\""},
    {"JSON.parse in single quotes", R"(window.context=JSON.parse ( '{"a":"4"}' ))", "4"},
    {"the object argument of a function called at once",
     R"(window.context=(function(b,d){return d.x="}" /* ) */ ,d})(window.contextPath,{"a":"5"});)", "5"},
    {"the first object among several arguments",
     R"(window.context=(function(b,c,d){})(window.p, [1,{"a":"no"}], "s", f(1,2), {"a":"6"}, {"a":"7"}))", "6"},
    {"the call inside the parentheses, as minifiers write it",
     R"(window.context=(function(b,d){return d}(window.contextPath,{"a":"5m"}));)", "5m"},
    {"the call inside the parentheses, spaced over lines",
     "window.context = ( function (b, d) {\n  return d;\n} (window.contextPath, {\"a\": \"5s\"}) );", "5s"},
    {"a function inside parentheses that is never called", R"(window.context=(function(b){return {"a":"x"}}, 1);)", ""},
    {"a function written without parentheses", R"(window.context = function (b) { return b; }({"a":"8"});)", "8"},
    {"an arrow function", R"(window.context=((b,d)=>d)(1,{"a":"9"}))", "9"},
    {"a variable assigned before", R"(var b = {"a":"10"};for (var k in a) {b[k] = a[k]}window.context=b;)", "10"},
    {"comments around the equals sign", "window.context /* set */ = // the data\n {\"a\":\"1c\"}", "1c"},
    {"a variable whose data holds many query strings naming the same letter",
     "var b = {\"a\":\"10q\",\"links\":[" +
         [] {
             std::string links;
             for (int i = 0; i < 20; ++i)
                 links += std::string(i ? "," : "") + "\"https://s.example/?a=1&b=" + std::to_string(i) + "&b= 'x'\"";
             return links;
         }() +
         "]};for (var k in a) {b[k] = a[k]}window.context=b;",
     "10q"},
    {"a variable at the end of its line", "var b = {\"a\":\"10b\"};\nwindow.context = b\nstart()", "10b"},
    {"a variable in an expression", R"(var b = {"a":"x"}; window.context = b + 1;)", ""},
    {"a variable assigned through JSON.parse", R"(let c=JSON.parse('{"a":"11"}'); window.context = c)", "11"},
    {"the second assignment when the first gives no object",
     R"(window.context = window.context || {}; window.context = {"a":"12"})", "12"},
    {"the last assignment of the variable before the global",
     R"(b={"a":"old"}; b = {"a":"13"}; window.context=b; b = {"a":"later"};)", "13"},
    {"a comparison is no assignment", R"(window.context == {"a":"x"}; window.context === {"a":"y"})", ""},
    {"a longer name is another name", R"(window.contextPath = {"a":"x"}; my_window.context = {"a":"y"})", ""},
    {"a member of another object is not the variable", R"(o.b = {"a":"x"}; window.context = b;)", ""},
    {"a variable assigned only after the global", R"(window.context = b; var b = {"a":"x"};)", ""},
    {"a function not called", R"(window.context = (function(){ return {"a":"x"}; });)", ""},
    {"a constructor call", R"(window.context = new Ctx({"a":"x"});)", ""},
    {"JSON.parse of an array", R"(window.context = JSON.parse("[{\"a\":1}]"))", ""},
    {"cut short behind the equals sign", "window.context =", ""},
    {"cut short inside JSON.parse", R"(window.context = JSON.parse("{\"a\":\"1)", "1"},
    {"no name", R"(context = {"a":"x"})", ""},
    {"past an assignment in an HTML comment of the markup",
     R"(<!-- window.context = {"a":"x"}; --><script>window.context = {"a":"14"};</script>)", "14"},
    {"past a script commented out in the markup",
     R"(<!-- <script>window.context = {"a":"x"};</script> --><script>window.context = {"a":"15"};</script>)", "15"},
    {"in a script that hides itself behind <!--", "<script><!--\nwindow.context = {\"a\":\"16\"};\n//--></script>",
     "16"},
    {"in a script behind a closed comment", R"(<!-- a --><script>window.context = {"a":"17"};</script>)", "17"},
};

TEST(DataObjectFinder, findsTheObjectInEachFormAPageAssignsIt)
{
    for (const FindCase& find : kFinds) {
        SCOPED_TRACE(find.form);
        const auto object = FindDataObject(find.script, "window.context");
        // When the presence of an object does not match the expectation, this case stops here, so
        // the member check below never runs on an empty optional.
        ASSERT_EQ(object.has_value(), *find.found != '\0');
        if (object) {
            EXPECT_EQ(object->root.memberText("a"), find.found);
        }
    }
}

// Objects that the search's test refuses are passed over for the next assignment;
// "found" is the member "a" of the object found, "" when none is.
struct AcceptCase {
    const char* form;
    std::string script;
    const char* found;
};

// Each case puts a refused object, or an assignment written inside a string, ahead of the one that
// carries "ok"; the last case has no object that carries it.
const AcceptCase kAccepts[] = {
    {"the global assigned in a string first",
     R"(var t = "window.context={\"x\":1}"; window.context = {"a":"1","ok":1};)", "1"},
    {"an empty object first", R"(window.context = {}; window.context = JSON.parse('{"a":"2","ok":1}');)", "2"},
    {"a variable whose own data assigns it in a string",
     R"(var b = {"code":"var b = {}","a":"3","ok":1};for (var k in a) {b[k] = a[k]}window.context=b;)", "3"},
    {"no assignment the test takes", R"(window.context = {"a":"x"}; window.context = {"a":"y"};)", ""},
};

TEST(DataObjectFinder, passesOverObjectsTheTestRefuses)
{
    // Objects without a member "ok" are refused, so neither {} nor {"a":"x"} counts.
    const DataObjectTest accept = [](const ScriptValue& root) { return root.member("ok") != nullptr; };
    for (const AcceptCase& find : kAccepts) {
        SCOPED_TRACE(find.form);
        // The third argument is given as {} and the test follows it as the fourth.
        const auto object = FindDataObject(find.script, "window.context", {}, accept);
        ASSERT_EQ(object.has_value(), *find.found != '\0');
        if (object) {
            EXPECT_EQ(object->root.memberText("a"), find.found);
        }
    }
}

TEST(DataObjectFinder, keepsTheDecodedTextOfJsonParseAliveWithTheObject)
{
    std::optional<ScriptDocument> object;
    {
        const std::string script =
            R"(window.context = JSON.parse("{\"list\":[\"\\u002F\\u002Fa.example\/long-enough-text\"]}");)";
        // The script string is destroyed at the closing brace below, so the item read at the end
        // must live inside the returned ScriptDocument.
        object = FindDataObject(script, "window.context");
    }
    ASSERT_TRUE(object.has_value());
    const ScriptValue* list = object->root.member("list");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->items.size(), 1u);
    EXPECT_EQ(list->items[0].text, "//a.example/long-enough-text");
}

TEST(ScriptValuePath, followsMemberNamesAndStopsAtWhatIsMissing)
{
    const std::string script =
        R"({"result":{"data":{"gallery":{"fields":{"offerImgList":["x"],"offerId":12}}},"n":5}})";
    std::size_t pos = 0;
    // ReadScriptValue parses the value that begins at pos and moves pos past it.
    const ScriptDocument document = ReadScriptValue(script, pos);
    const ScriptValue& root = document.root;
    const ScriptValue* list = root.at({"result", "data", "gallery", "fields", "offerImgList"});
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->items.size(), 1u);
    EXPECT_EQ(root.textAt({"result", "data", "gallery", "fields", "offerId"}), "12");
    EXPECT_EQ(root.at({}), &root);
    // The walk ends with nullptr for a missing member, for a member of a number, for an index into
    // a list and for a name written in other case, because member names are matched exactly. An
    // empty path, as checked above, gives the root itself.
    for (auto path : {std::initializer_list<std::string_view>{"result", "data", "missing", "fields"},
                      {"result", "n", "deeper"},
                      {"result", "data", "gallery", "fields", "offerImgList", "0"},
                      {"Result"}})
        EXPECT_EQ(root.at(path), nullptr);
    // textAt gives "" for an object, yet gives a number's digits as text.
    EXPECT_EQ(root.textAt({"result", "data"}), "");
}

TEST(ScriptValueFilter, readsOnlyTheKeptMembersAndPassesOverTheRest)
{
    // The skipped values hide closing brackets in strings, a comment, an escaped single quote and
    // a function body. The reader must therefore match brackets outside strings and comments to
    // find where each skipped value ends; "skip" appears three times at the top level.
    const std::string script = R"js({"skip":{"a":"}","b":[1,{"c":"]"}], /* } */ "d":'\''},"keep":{"skip":1,"x":"1"},
        "skip":"2", "keep2":[{"x":"3"}], "skip":function(){ return {x: ")"}; }, "keep3":"4"})js";
    std::size_t pos = 0;
    const ScriptDocument document =
        ReadScriptValue(script, pos, [](std::string_view key) { return key.starts_with("keep") || key == "x"; });
    std::vector<std::string_view> keys;
    for (const ScriptMember& member : document.root.members)
        keys.push_back(member.key);
    EXPECT_EQ(keys, (std::vector<std::string_view>{"keep", "keep2", "keep3"}));
    EXPECT_EQ(document.root.textAt({"keep", "x"}), "1");
    EXPECT_EQ(document.root.at({"keep", "skip"}), nullptr);
    ASSERT_NE(document.root.member("keep2"), nullptr);
    EXPECT_EQ(document.root.member("keep2")->items.at(0).memberText("x"), "3");
    EXPECT_EQ(document.root.memberText("keep3"), "4");
    // Passing over unread members still moves pos to the end of the whole object.
    EXPECT_EQ(pos, script.size());
}

} // namespace
} // namespace pixtrawl

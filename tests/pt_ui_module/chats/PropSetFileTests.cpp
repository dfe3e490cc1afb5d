// The code editor's property store: the property file read from disk as the
// snippet manager reads it (after "PLAT_MAC"), lookups with expansion and
// its functions, wildcard and expanded wildcard lookups, and the budget and
// length cap that keep a hostile file from running a lookup away.
#include "chats/code_snippet/PropSetFile.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

namespace prop_set_file_tests {
namespace {

using namespace std::string_literals;
using Properties = std::map<std::string, std::string>;

// A store as the snippet manager makes it, with text set on top.
PropSetFile storeWith(const Properties& properties)
{
    PropSetFile store;
    // Set before the given pairs, so a test that passes its own "PLAT_MAC" replaces this value.
    store.SetProperty("PLAT_MAC", "1");
    for (const auto& [key, value] : properties) {
        // The empty key is stored from a non-empty text, as a line "=v" is.
        const char* keyText = key.empty() ? "=" : key.data();
        // Both lengths are passed on so that a NUL inside a text does not end it. For the empty
        // key the length 0 cuts "=" down to nothing; an empty key text would store nothing at all.
        store.SetProperty(keyText, value.data(), std::ptrdiff_t(key.size()), std::ptrdiff_t(value.size()));
    }
    return store;
}

// Expects exactly "PLAT_MAC" and the given pairs in the store.
void expectHolds(const PropSetFile& store, const Properties& expected)
{
    // emplace() leaves an expected "PLAT_MAC" alone if the test names one. The count finds keys
    // that should not be there, and the lookups find wrong values; neither check is enough without
    // the other.
    Properties withPlatform = expected;
    withPlatform.emplace("PLAT_MAC", "1");
    EXPECT_EQ(store.Count(), withPlatform.size());
    for (const auto& [key, value] : withPlatform)
        EXPECT_EQ(store.LookupProperty(key), value) << "key \"" << key << "\"";
}

TEST(PropSetFileTest, PropertyFileGrammar)
{
    struct Case {
        const char* what;
        // Texts with a NUL in them need the s suffix in the table, because a plain literal would
        // turn into a string that ends at the first NUL.
        std::string file;
        Properties stored;
    };
    // A backslash joins the next line unless that line is empty: in "a=x\\\r\n\rb=2" the break is
    // CR LF and the CR behind it ends an empty line, so a stays "x" and b is read on its own. In
    // "if NOPE\n  a=1\nif PLAT_MAC\n  b=2\n" the first block is skipped; the second "if" is not
    // indented, so it ends that block and opens its own, and only b is stored.
    const std::vector<Case> cases = {
        {"a backslash before a line break joins the next line", "fir\\\nst\\\n=1\n", {{"first", "1"}}},
        {"a continued line keeps its leading blanks", "a=1\\\n  2\n", {{"a", "1  2"}}},
        {"a continuation over CR LF", "a=x\\\r\ny\r\nb=2", {{"a", "xy"}, {"b", "2"}}},
        {"a backslash before LF LF does not join", "a=x\\\n\nb=2\n", {{"a", "x"}, {"b", "2"}}},
        {"a backslash before CR CR does not join", "a=x\\\r\rb=2", {{"a", "x"}, {"b", "2"}}},
        {"a backslash before CR LF CR does not join", "a=x\\\r\n\rb=2", {{"a", "x"}, {"b", "2"}}},
        {"a backslash before CR LF LF does not join", "a=x\\\r\n\nb=2", {{"a", "x"}, {"b", "2"}}},
        {"LF CR after a backslash is no empty line", "a=x\\\n\rb=2", {{"a", "xb=2"}}},
        {"a backslash as the file's last byte stays", "a=x\\", {{"a", "x\\"}}},
        {"a backslash before a line break at the file's end is dropped", "a=x\\\n", {{"a", "x"}}},
        {"a backslash inside a line stays", "a=x\\y", {{"a", "x\\y"}}},
        {"empty lines and CR LF lines give nothing", "\n\n\r\n\r\na=1\r\n\r\n\r\n\nb=2\r", {{"a", "1"}, {"b", "2"}}},
        {"a lone CR ends a line", "a=1\rb=2", {{"a", "1"}, {"b", "2"}}},
        {"a byte-order mark is skipped", "\xEF\xBB\xBF" "a=1\n", {{"a", "1"}}},
        {"a file of only the byte-order mark adds nothing", "\xEF\xBB\xBF", {}},
        {"two bytes of a mark are a bare word", "\xEF\xBB", {{"\xEF\xBB", "1"}}},
        {"a mark not at the start is kept", "a=\xEF\xBB\xBF", {{"a", "\xEF\xBB\xBF"}}},
        {"\"if PLAT_MAC\" applies its indented lines; an unindented line ends it",
         "if PLAT_MAC\n  a=1\n\tb=2\nc=3\n  d=4\n",
         {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}}},
        {"\"if\" naming an unset key skips its indented lines", "if NOPE\n  a=1\n\tb=2\nc=3\n  d=4\n",
         {{"c", "3"}, {"d", "4"}}},
        {"\"if\" of a key whose value is 0 skips", "z=0\nif z\n  a=1\n", {{"z", "0"}}},
        {"\"if\" of a key whose value expands to non-zero applies", "x=$(PLAT_MAC)\nif x\n  a=1\n",
         {{"x", "$(PLAT_MAC)"}, {"a", "1"}}},
        {"the \"if\" key is taken with its trailing blanks", "if PLAT_MAC \n  a=1\n", {}},
        {"\"if\" does not nest", "if NOPE\n  if PLAT_MAC\n  a=1\nb=2\n", {{"b", "2"}}},
        {"an indented \"if\" is an assignment", "  if NOPE\na=1\n", {{"if NOPE", "1"}, {"a", "1"}}},
        {"an \"if\" line ends the block before it", "if NOPE\n  a=1\nif PLAT_MAC\n  b=2\n", {{"b", "2"}}},
        {"\"module\" is ignored and starts afresh", "module lexers\na=1\nif NOPE\n  b=2\nmodule x\n  c=3\n",
         {{"a", "1"}, {"c", "3"}}},
        {"an indented \"module\" is an assignment", " module x\n", {{"module x", "1"}}},
        {"a backslash alone before an empty line makes an unindented line", "if NOPE\n\\\n\n  b=2\n",
         {{"b", "2"}}},
        {"blanks then \"#\" is a comment", "   # c=1\n\t#x\n#y=2\na=1 # not a comment\n", {{"a", "1 # not a comment"}}},
        {"a bare word stores \"1\"", "word\n", {{"word", "1"}}},
        {"two words without \"=\" are one key", "two words\n", {{"two words", "1"}}},
        {"a leading \"=\" stores the empty key", "=value\n", {{"", "value"}}},
        {"blanks around the key go, those after \"=\" stay", "  key \t=  v  \n", {{"key", "  v  "}}},
        {"the first \"=\" splits", "a=b=c\n", {{"a", "b=c"}}},
        {"a later line replaces a value", "a=1\na=2\n", {{"a", "2"}}},
        {"an empty value is stored", "a=\n", {{"a", ""}}},
        {"keys are case-sensitive", "A=1\na=2\n", {{"A", "1"}, {"a", "2"}}},
        {"leading form feeds and vertical tabs are blanks", "\f\va=1\n", {{"a", "1"}}},
        {"a line starting with NUL stores nothing", "\0x=1\nb=2\n"s, {{"b", "2"}}},
        {"a NUL inside a key is kept", "k\0y=1\n"s, {{"k\0y"s, "1"}}},
        {"blanks only give nothing", "   \n\t\n", {}},
    };
    testsupport::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case gets a new store, while the file is written again under the same name.
        // Nothing read for one case can therefore count in the next.
        PropSetFile store = storeWith({});
        EXPECT_TRUE(store.LoadPropertyFile(folder.write("Embedded.properties", c.file)));
        expectHolds(store, c.stored);
    }
}

TEST(PropSetFileTest, EmptyKeyOfTheFileIsWhatAnEmptyNameExpandsTo)
{
    testsupport::TempFolder folder;
    PropSetFile store = storeWith({});
    ASSERT_TRUE(store.LoadPropertyFile(folder.write("Embedded.properties", "=empty key\nref=[$()]\n")));
    // The lookup gives the raw text "[$()]"; the reference is replaced only by ExpandVariables(),
    // which works on the string in place. The name between the parentheses is empty and so finds
    // the value stored by the line "=empty key".
    std::string text = store.LookupProperty("ref");
    store.ExpandVariables(text, PropSetFile::kExpansionBudget);
    EXPECT_EQ(text, "[empty key]");
}

TEST(PropSetFileTest, PropertyFileThatCannotBeReadAddsNothing)
{
    testsupport::TempFolder folder;
    struct Case {
        const char* what;
        std::string path;
        bool read;
    };
    // The result tells whether the file could be read, not whether it held anything: an empty file
    // is a success, a folder is not. In all three cases the store keeps just "PLAT_MAC".
    const std::vector<Case> cases = {
        {"missing", folder / "missing.properties", false},
        {"a folder", folder.path(), false},
        {"empty", folder.write("empty.properties", ""), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PropSetFile store = storeWith({});
        EXPECT_EQ(store.LoadPropertyFile(c.path), c.read);
        expectHolds(store, {});
    }
}

TEST(PropSetFileTest, SetPropertyLengths)
{
    struct Case {
        const char* what;
        const char* key;
        const char* value;
        // -1 stands for "up to the NUL". 0 is a real length, so a key "k" of length 0 becomes the
        // empty key, which is not the same as giving an empty key text.
        std::ptrdiff_t keyLength;
        std::ptrdiff_t valueLength;
        Properties stored;
    };
    const std::vector<Case> cases = {
        {"texts up to their NUL", "key", "value", -1, -1, {{"key", "value"}}},
        {"a key length cuts the key", "keys", "v", 3, -1, {{"key", "v"}}},
        {"a value length cuts the value", "k", "value", -1, 2, {{"k", "va"}}},
        {"length 0 of a non-empty key is the empty key", "k", "v", 0, -1, {{"", "v"}}},
        {"an empty key text stores nothing", "", "v", -1, -1, {}},
        {"a key text starting with NUL stores nothing, whatever its length", "\0k", "v", 2, -1, {}},
        {"a null key stores nothing", nullptr, "v", -1, -1, {}},
        {"a null value is empty", "k", nullptr, -1, -1, {{"k", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PropSetFile store = storeWith({});
        store.SetProperty(c.key, c.value, c.keyLength, c.valueLength);
        expectHolds(store, c.stored);
    }
}

TEST(PropSetFileTest, CopiesAreIndependent)
{
    PropSetFile original = storeWith({{"a", "1"}});
    PropSetFile copy = original;
    // Both sides are changed after the copy. If they shared their storage, the new "a" and "b"
    // would show in the original or "c" in the copy.
    copy.SetProperty("a", "2");
    copy.SetProperty("b", "3");
    original.SetProperty("c", "4");
    expectHolds(original, {{"a", "1"}, {"c", "4"}});
    expectHolds(copy, {{"a", "2"}, {"b", "3"}});
}

TEST(PropSetFileTest, LookupInteger)
{
    // The default of 33 differs from 0 to keep two outcomes apart. "abc" is not empty but has no
    // digits and gives 0, while an empty value, an unset key and "$(self)", which expands to
    // nothing, give the default. Numbers beyond the range of int stop at its ends instead of
    // wrapping around.
    const PropSetFile store = storeWith({{"digits", "12abc"},
                                         {"blank", "   -7 px"},
                                         {"plus", "+5"},
                                         {"letters", "abc"},
                                         {"empty", ""},
                                         {"ref", "$(n)"},
                                         {"n", "42"},
                                         {"self", "$(self)"},
                                         {"huge", "99999999999"},
                                         {"tiny", "-99999999999"}});
    struct Case {
        const char* key;
        int expected;
    };
    const std::vector<Case> cases = {
        {"digits", 12},  {"blank", -7},       {"plus", 5},         {"letters", 0},        {"empty", 33},
        {"unset", 33},   {"ref", 42},         {"self", 33},        {"huge", INT_MAX},     {"tiny", INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store.LookupInteger(c.key, 33), c.expected);
    }
}

TEST(PropSetFileTest, ExpandVariables)
{
    // Built from the same bytes as the "all" value in the table, each with a backslash in front,
    // so the expected text need not be written out with doubled escapes.
    std::string allEscaped;
    for (const char c : std::string(" !\"$&'(),:;<=>[\\]^`{|}"))
        allEscaped += "\\"s + c;
    struct Case {
        const char* what;
        Properties store;
        std::string text;
        int budget;
        std::string expanded;
        // What is left of the budget after one is taken for each replacement, including those
        // inside values. "$(m1)" gives "1$(m2)", then "2$(m1)", and the inner m1 is empty because
        // it is already being expanded: three replacements, so 200 becomes 197.
        int left;
    };
    // "$(p)$(q)" first becomes "$($(q)", then "$(a)" and at last "1", which works only because the
    // search starts again each time. Scaling multiplies by the factor and divides by 100: -3 at 50
    // is -1.5 and is cut to -1. With the factor "$(scale 200)" the inner scale finds its own
    // factor already in the chain and returns 200, so 12 becomes 24.
    const std::vector<Case> cases = {
        {"a reference", {{"a", "1"}}, "x$(a)y$(a)z", 200, "x1y1z", 198},
        {"an unset name is empty", {}, "[$(a)]", 200, "[]", 199},
        {"an unterminated reference stays", {{"a", "1"}}, "$(a", 200, "$(a", 200},
        {"a reference's value is expanded", {{"a", "<$(b)>"}, {"b", "1"}}, "$(a)", 200, "<1>", 198},
        {"innermost first", {{"x", "b"}, {"ab", "NEST"}}, "$(a$(x))", 200, "NEST", 198},
        {"the search starts again after each replacement", {{"p", "$("}, {"q", "a)"}, {"a", "1"}},
         "$(p)$(q)", 200, "1", 197},
        {"a self reference expands to nothing", {{"self", "<$(self)>"}}, "$(self)", 200, "<>", 198},
        {"mutual references stop once both are in the chain", {{"m1", "1$(m2)"}, {"m2", "2$(m1)"}}, "$(m1)", 200,
         "12", 197},
        {"the empty name is the empty key", {{"", "empty"}}, "[$()]", 200, "[empty]", 199},
        {"a budget of 1 replaces one reference", {{"a", "1"}}, "$(a)$(a)", 1, "1$(a)", 0},
        {"a budget of 0 replaces none", {{"a", "1"}}, "$(a)", 0, "$(a)", 0},
        {"\"escape\" puts a backslash before a blank", {{"sp", "a b"}}, "$(escape sp)", 200, "a\\ b", 199},
        {"\"escape\" puts a backslash before each of its bytes", {{"all", " !\"$&'(),:;<=>[\\]^`{|}"}},
         "$(escape all)", 200, allEscaped, 199},
        {"\"escape\" reads the raw value", {{"e", "$(a)"}, {"a", "1"}}, "$(escape e)", 200, "\\$\\(a\\)", 199},
        {"\"star\" joins values in key order", {{"s.b", "2"}, {"s.a", "1"}, {"s.", "0"}, {"t", "x"}},
         "$(star s.)", 200, "012", 199},
        {"\"star\" of a prefix nothing has is empty", {{"a", "1"}}, "[$(star zz)]", 200, "[]", 199},
        {"\"scale\" with no factor is unchanged", {}, "$(scale 12)", 200, "12", 199},
        {"\"scale\" at 100 keeps its text as written", {{"ScaleFactor", "100"}}, "$(scale  12px)", 200, " 12px",
         199},
        {"\"scale\" at 150", {{"ScaleFactor", "150"}}, "$(scale 12)", 200, "18", 199},
        {"\"scale\" reads the leading integer", {{"ScaleFactor", "150"}}, "$(scale 12px)", 200, "18", 199},
        {"\"scale\" truncates toward zero", {{"ScaleFactor", "50"}}, "$(scale -3)", 200, "-1", 199},
        {"\"scale\" with an expanded factor", {{"ScaleFactor", "$(f)"}, {"f", "200"}}, "$(scale 7)", 200, "14",
         198},
        {"\"scale\" in the factor's own value ends", {{"ScaleFactor", "$(scale 200)"}}, "$(scale 12)", 200, "24",
         198},
        {"another function is empty", {{"other thing", "x"}}, "[$(other thing)]", 200, "[]", 199},
        {"a function's result is expanded", {{"s.a", "$(b)"}, {"b", "1"}}, "$(star s.)", 200, "1", 198},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PropSetFile store = storeWith(c.store);
        std::string text = c.text;
        // The call has to stand before the text check, as it changes the text in place and returns
        // the budget that is left.
        EXPECT_EQ(store.ExpandVariables(text, c.budget), c.left);
        EXPECT_EQ(text, c.expanded);
    }
}

TEST(PropSetFileTest, ExpansionChainKeepsItsNames)
{
    const PropSetFile store = storeWith({{"a", "$(b)"}, {"b", "$(a)x"}});
    // The chain holds the names being expanded, linked by plain pointers to the outer entry, so
    // the outer one must live as long as the inner one is used.
    const PropSetFile::VarChain outer{"b"};
    const PropSetFile::VarChain chain{"a", &outer};
    std::string text = "[$(a)$(b)$(c)]";
    // Both a and b count as being expanded already and come out empty, and c is unset. Without the
    // chain a and b would each give "x", and the text would be "[xx]".
    store.ExpandVariables(text, 200, &chain);
    EXPECT_EQ(text, "[]");
}

// References nested 300 deep: a lookup replaces 200 and leaves the rest.
TEST(PropSetFileTest, ExpansionStopsWhenItsBudgetIsSpent)
{
    // Each key refers to the next, k0 to k1 and so on up to k299. There is no cycle, so the chain
    // of names does not stop the expansion and only the budget can.
    Properties deep;
    for (int i = 0; i < 300; ++i)
        deep["k" + std::to_string(i)] = "$(k" + std::to_string(i + 1) + ")";
    const PropSetFile store = storeWith(deep);
    std::string text = "$(k0)";
    // The 200 replacements use up k0 to k199, which leaves the reference to k200 standing in the
    // text.
    EXPECT_EQ(store.ExpandVariables(text, PropSetFile::kExpansionBudget), 0);
    EXPECT_EQ(text, "$(k200)");
    EXPECT_EQ(store.LookupInteger("k0", 5), 0) << "the unexpanded rest is not empty and has no digits";
}

TEST(PropSetFileTest, ExpansionStopsAtTheLengthCap)
{
    // Sixteen blocks of 64 KB make 1 MB. Forty references to one block would give 2.5 MB, and the
    // twenty "big." keys joined give 1.25 MB. Escaping doubles the blanks to 128 KB, so ten of
    // those also come to 1.25 MB.
    const std::string block(64 * 1024, 'x');
    Properties big{{"h", block}, {"spaces", std::string(64 * 1024, ' ')}};
    for (int i = 0; i < 20; ++i)
        big["big." + std::to_string(100 + i)] = block;
    const PropSetFile store = storeWith(big);
    struct Case {
        const char* what;
        std::string text;
    };
    std::string many;
    for (int i = 0; i < 40; ++i)
        many += "$(h)";
    std::string escapes;
    for (int i = 0; i < 10; ++i)
        escapes += "$(escape spaces)";
    const std::vector<Case> cases = {
        {"references that together pass 1 MB", many},
        {"a function whose result passes 1 MB", "$(star big.)"},
        {"escapes that pass 1 MB", escapes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = c.text;
        // None of the three texts needs 200 replacements to reach the cap, so the 0 does not come
        // from counting. Passing the length limit spends the whole budget, which also stops any
        // expansion further out.
        EXPECT_EQ(store.ExpandVariables(text, PropSetFile::kExpansionBudget), 0) << "the cap ends the expansion";
        EXPECT_LE(text.size(), PropSetFile::kMaxExpandedLength);
        EXPECT_NE(text.find("$("), std::string::npos) << "the rest is left unexpanded";
    }
}

// A look-up of a key base for a file name over a store, and its answer.
struct WildcardCase {
    const char* what;
    Properties store;
    // The start that a key must have, byte for byte. The rest of the key is the pattern that is
    // held against the file name.
    const char* base;
    const char* file;
    std::string value;
};

TEST(PropSetFileTest, LookupWildcard)
{
    // Keys are visited in byte order and the first match wins: "lexer.*.c" comes before "lexer.*c"
    // because "." sorts before "c". The bare "lexer." sorts before every longer key and its empty
    // rest fits every file, so it hides them all. An empty entry in a list is different and
    // matches only the empty name.
    const std::vector<WildcardCase> cases = {
        {"an upper-case suffix matches a lower-case pattern", {{"lexer.*.cpp", "cpp"}}, "lexer.", "MAIN.CPP",
         "cpp"},
        {"a pattern list under a referenced name",
         {{"lexer.$(file.patterns.py)", "python"}, {"file.patterns.py", "*.py;*.pyw"}}, "lexer.", "a.PYW",
         "python"},
        {"the referenced patterns are expanded",
         {{"lexer.$(file.patterns.py)", "python"}, {"file.patterns.py", "$(p1);*.pyw"}, {"p1", "*.py"}}, "lexer.",
         "a.py", "python"},
        {"what follows the reference is ignored", {{"lexer.$(pp)junk", "python"}, {"pp", "*.py"}}, "lexer.", "a.py",
         "python"},
        {"the key base itself answers every file", {{"lexer.", "null"}, {"lexer.*.cpp", "cpp"}}, "lexer.", "a.cpp",
         "null"},
        {"nothing matching is empty", {{"lexer.*.cpp", "cpp"}}, "lexer.", "a.py", ""},
        {"a whole name in any case", {{"lexer.Makefile", "make"}}, "lexer.", "makefile", "make"},
        {"a prefix and \"*\"", {{"lexer.Make*", "make"}}, "lexer.", "Makefile.am", "make"},
        {"a prefix pattern longer than the name", {{"lexer.Makefile*", "make"}}, "lexer.", "Make", ""},
        {"\"*\" alone matches every name", {{"lexer.*", "any"}}, "lexer.", "whatever.txt", "any"},
        {"a suffix pattern longer than the name", {{"lexer.*.cpp", "cpp"}}, "lexer.", "cpp", ""},
        {"a suffix pattern as long as the name", {{"lexer.*.c", "c"}}, "lexer.", ".c", "c"},
        {"a \"*\" inside a pattern is a plain byte", {{"lexer.a*b", "ab"}}, "lexer.", "axxb", ""},
        {"the first matching key in key order", {{"lexer.*c", "second"}, {"lexer.*.c", "first"}}, "lexer.", "a.c",
         "first"},
        {"an empty pattern of a list matches the empty name", {{"lexer.a;;b", "empty"}}, "lexer.", "", "empty"},
        {"keys without the whole base are not visited", {{"lexer", "no"}, {"lexer*", "no"}}, "lexer.", "a.c", ""},
        {"the base is case-sensitive", {{"Lexer.*.c", "no"}}, "lexer.", "a.c", ""},
        {"an unterminated reference is a plain pattern", {{"lexer.$(pp", "x"}, {"pp", "*"}}, "lexer.", "a.c", ""},
    };
    for (const WildcardCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(storeWith(c.store).LookupWildcard(c.base, c.file), c.value);
    }
}

TEST(PropSetFileTest, ExpandAll)
{
    // Unlike ExpandVariables(), this does not look for the innermost reference: in "$(a$(b))" the
    // name runs to the first ")", so it is "a$(b", and the last ")" stays behind "Z". In the cycle
    // y and z take turns, so an even number of replacements such as 1000 ends on "$(y)" again.
    const std::vector<WildcardCase> cases = {
        {"a reference by its exact key", {{"x.*.py", "a $(y) b"}, {"y", "Y"}}, "x.", "f.py", "a Y b"},
        {"a reference looked up for the same file", {{"x.*.py", "[$(colour.)]"}, {"colour.*.py", "red"}}, "x.",
         "f.py", "[red]"},
        {"the key base itself is empty", {{"x.", "$(x.)!"}}, "x.", "f.py", "!"},
        {"an exact key with an empty file name", {{"tabsize", "$(t)"}, {"t", "4"}}, "tabsize", "", "4"},
        {"functions are plain names", {{"x.", "$(escape sp)|$(star s)"}, {"sp", "a b"}, {"escape sp", "lit"}},
         "x.", "f", "lit|"},
        {"no innermost rule", {{"x.", "$(a$(b))"}, {"a$(b", "Z"}, {"b", "B"}}, "x.", "f", "Z)"},
        {"an unterminated reference stays", {{"x.", "a$(b"}}, "x.", "f", "a$(b"},
        {"a cycle ends after 1000 replacements", {{"x.", "$(y)"}, {"y", "$(z)"}, {"z", "$(y)"}}, "x.", "f",
         "$(y)"},
        {"nothing found is empty", {}, "x.", "f", ""},
    };
    for (const WildcardCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(storeWith(c.store).ExpandAll(c.base, c.file), c.value);
    }
}

TEST(PropSetFileTest, ExpandAllStopsAtTheLengthCap)
{
    // Each round turns "$(a)" into "$(b)$(a)" and then "$(b)" into a block of 64 KB, so the text
    // grows by one block per round and would not end by itself.
    const PropSetFile store = storeWith({{"x.", "$(a)"}, {"a", "$(b)$(a)"}, {"b", std::string(64 * 1024, 'x')}});
    const std::string text = store.ExpandAll("x.", "f");
    EXPECT_LE(text.size(), PropSetFile::kMaxExpandedLength);
    // The expansion stops only when the next block no longer fits, so less than one block may be
    // free. The 8 bytes allow for the unexpanded "$(b)$(a)" at the end.
    EXPECT_GT(text.size(), PropSetFile::kMaxExpandedLength - 64 * 1024 - 8);
    EXPECT_NE(text.find("$("), std::string::npos);
}

} // namespace
} // namespace prop_set_file_tests

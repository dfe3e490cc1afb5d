// The shipped Embedded.properties names only lexers the editor component
// has: each "lexer." value, set by name, selects a lexer of its own rather
// than plain text.
#include "code_editor/CodeEditorFixture.h"

#include <fstream>
#include <set>

namespace {

using codeeditortest::CodeEditorTest;

// The messages and the plain-text lexer, by the component's numbers.
namespace shipped {
constexpr unsigned kSetLexer = 4001, kGetLexer = 4002, kSetLexerLanguage = 4006;
constexpr int64_t kPlainText = 1;
} // namespace shipped

std::set<std::string> shippedLexerNames()
{
    std::ifstream file(std::string(ns::Bundle::buildResourcesDir()) + "/Embedded.properties");
    std::set<std::string> names;
    for (std::string line; std::getline(file, line);) {
        if (line.rfind("lexer.", 0) != 0)
            continue;
        const size_t equals = line.find('=');
        if (equals != std::string::npos)
            names.insert(line.substr(equals + 1));
    }
    return names;
}

TEST_F(CodeEditorTest, EveryLexerTheShippedPropertiesNameIsOneTheComponentHas)
{
    editor = makeEditor();
    ASSERT_TRUE(editor);
    const auto names = shippedLexerNames();
    EXPECT_GE(names.size(), 25u);
    for (const auto& name : names) {
        set(shipped::kSetLexer, shipped::kPlainText);
        text(shipped::kSetLexerLanguage, 0, name.c_str());
        EXPECT_NE(get(shipped::kGetLexer), shipped::kPlainText) << name;
    }
    // A name it does not have falls back to plain text.
    text(shipped::kSetLexerLanguage, 0, "no-such-lexer");
    EXPECT_EQ(get(shipped::kGetLexer), shipped::kPlainText);
}

} // namespace

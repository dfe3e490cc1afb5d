// Every English text that names the product names it the same way. The code
// still spells the product's old internal name in its string keys ("Quit
// Kelo"), so each such key needs an English text that says "Corvane", and a
// text the code builds around the old name has to reach the screen through
// the table.
#include "ns/Json.h"
#include "ns/Value.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace productnametest {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProductName = "Corvane";
// The internal name, as a whole word (identifiers such as "KeloDualMonitor"
// and host names such as "support.kelo.example" are no product name a
// person reads).
const std::regex kOldName("\\bKelo\\b");

// Texts that name the old product but only go to the log, never to a person.
const std::set<std::string> kLogOnlyTexts = {
    "Invite to Kelo friendId:%@ friendName:%@",
    "Return to Kelo friendId:%@ friendName:%@",
    "Start new Kelo friendId:%@ friendName:%@",
};

std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

ns::Dict englishTable()
{
    ns::Value root;
    std::string error;
    const fs::path table = testpaths::source("resources/strings/en/Localizable.json");
    EXPECT_TRUE(ns::json::read(readText(table), root, &error)) << table << ": " << error;
    return root.dictValue();
}

// A code point of the Basic Multilingual Plane, as UTF-8.
void appendUtf8(std::string& out, unsigned long point)
{
    if (point < 0x80) {
        out += char(point);
    } else if (point < 0x800) {
        out += char(0xC0 | (point >> 6));
        out += char(0x80 | (point & 0x3F));
    } else {
        out += char(0xE0 | (point >> 12));
        out += char(0x80 | ((point >> 6) & 0x3F));
        out += char(0x80 | (point & 0x3F));
    }
}

// The string literals of a C++ source with a space in them (texts rather
// than identifiers), adjacent literals joined and simple escapes undone.
std::vector<std::string> textLiterals(const std::string& source)
{
    std::vector<std::string> texts;
    std::string current;
    bool pending = false;
    size_t i = 0;
    const auto flush = [&] {
        if (pending && current.find(' ') != std::string::npos)
            texts.push_back(current);
        current.clear();
        pending = false;
    };
    while (i < source.size()) {
        const char c = source[i];
        if (c == '/' && i + 1 < source.size() && source[i + 1] == '/') {
            i = source.find('\n', i);
            if (i == std::string::npos)
                break;
            continue;
        }
        if (c == '/' && i + 1 < source.size() && source[i + 1] == '*') {
            i = source.find("*/", i + 2);
            if (i == std::string::npos)
                break;
            i += 2;
            continue;
        }
        if (c == '\'') {  // '"' and '\'' are no string; a lone ' is a digit separator
            if (i + 3 < source.size() && source[i + 1] == '\\' && source[i + 3] == '\'')
                i += 4;
            else if (i + 2 < source.size() && source[i + 2] == '\'')
                i += 3;
            else
                ++i;
            continue;
        }
        if (c == '"') {
            pending = true;
            for (++i; i < source.size() && source[i] != '"'; ++i) {
                if (source[i] == '\\' && i + 1 < source.size()) {
                    const char e = source[++i];
                    if (e == 'u' && i + 4 < source.size()) {
                        appendUtf8(current, std::stoul(source.substr(i + 1, 4), nullptr, 16));
                        i += 4;
                        continue;
                    }
                    current += e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e;
                    continue;
                }
                current += source[i];
            }
            ++i;
            continue;
        }
        if (!std::isspace(static_cast<unsigned char>(c)))
            flush();
        ++i;
    }
    flush();
    return texts;
}

TEST(ProductNameTest, TheEnglishTableNamesTheProductOneWay)
{
    const ns::Dict table = englishTable();
    ASSERT_GT(table.size(), 100u);
    std::string wrong;
    size_t oldKeys = 0;
    for (const auto& [key, value] : table) {
        if (!value.isString())
            continue;
        const std::string& text = value.stringValue();
        if (std::regex_search(text, kOldName))
            wrong += "  \"" + key + "\" reads \"" + text + "\"\n";
        // A key that names the product has a text that names it too.
        if (std::regex_search(key, kOldName)) {
            ++oldKeys;
            if (text.find(kProductName) == std::string::npos)
                wrong += "  \"" + key + "\" drops the product's name: \"" + text + "\"\n";
        }
    }
    EXPECT_GT(oldKeys, 10u);  // the scan reads the keys it is about
    EXPECT_TRUE(wrong.empty()) << "English texts naming the product otherwise than \"" << kProductName << "\":\n"
                               << wrong;
    EXPECT_EQ(table.at("Kelo").stringValue(), kProductName);
}

TEST(ProductNameTest, EveryTextTheModulesBuildWithTheOldNameIsTranslated)
{
    const ns::Dict table = englishTable();
    const fs::path source(testpaths::sourceDir());
    std::set<std::string> untranslated;
    size_t seen = 0;
    for (const char* folder : {"pt_ui_module", "conf_ui_module", "kcommonui", "shared"}) {
        for (const auto& entry : fs::recursive_directory_iterator(source / folder)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h"))
                continue;
            const std::string source = readText(entry.path());
            if (source.find("Kelo") == std::string::npos)
                continue;
            for (const std::string& text : textLiterals(source)) {
                if (text.find("Kelo") == std::string::npos || !std::regex_search(text, kOldName) ||
                    kLogOnlyTexts.count(text))
                    continue;
                ++seen;
                if (table.find(text) == table.end())
                    untranslated.insert("  \"" + text + "\" (" +
                                        entry.path().lexically_relative(source).string() + ")");
            }
        }
    }
    EXPECT_GT(seen, 10u);
    std::string list;
    for (const std::string& line : untranslated)
        list += line + "\n";
    EXPECT_TRUE(untranslated.empty()) << "texts naming the old product with no English text in the table:\n" << list;
}

} // namespace
} // namespace productnametest

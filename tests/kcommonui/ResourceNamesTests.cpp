// Every image and string-table key the modules' code asks for by name exists
// in resources/: a missing image is a blank button, a missing key shows the
// key itself. The sources of both modules, the common UI framework and the
// shared helpers are read for calls of the loaders below; a name is checked
// when the argument is a string literal (adjacent literals joined) or a
// constant defined with one anywhere in those sources. Besides the loaders
// listed, a file's own short forms of the localiser (a function or lambda
// whose body hands its text parameter to localizedString) are found and read
// the same way in their folder, and every "LN_" literal anywhere is a key
// (tables of keys feed the localiser later). Names the code builds at run
// time (a variable, a table row's field, text joined in code) cannot be read
// from the source and are skipped.
#include "ns/ImageFolders.h"
#include "ns/Json.h"
#include "ns/Value.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

enum class Wanted {
    NamedImage,     // "<name>.png" or "<name>@2x.png"
    ResourceImage,  // exactly "<name>.png"
    ResourceFile,   // exactly "<name>.<type>", a resource of another type
    StringKey,      // a key of the default string table
};

struct Loader {
    const char* call;    // the function's name, as called
    size_t argument;     // which argument holds the name
    const char* onlyIn;  // a file-local helper: the file's name, else null
    Wanted wanted;
};

constexpr Loader kLoaders[] = {
    {"getImageByName", 0, nullptr, Wanted::NamedImage},
    {"resourceImage", 0, nullptr, Wanted::NamedImage},
    {"Image::named", 0, nullptr, Wanted::NamedImage},
    {"pathForImageNamed", 0, nullptr, Wanted::NamedImage},
    {"getConfImage", 0, nullptr, Wanted::NamedImage},
    {"imageText", 0, "KLNotifyBanner.cpp", Wanted::NamedImage},
    {"resBundleImageForResource", 0, nullptr, Wanted::ResourceImage},
    {"resBundlePathForResource", 0, nullptr, Wanted::ResourceImage},
    {"image", 0, "KXFloatVideoArrow.cpp", Wanted::ResourceImage},
    {"load", 1, "KXConfImageMgr.cpp", Wanted::ResourceImage},
    {"composedAvatar", 0, "KXConfVideoRender.cpp", Wanted::NamedImage},
    {"localizedString", 0, nullptr, Wanted::StringKey},
    // The modules' own short forms of localizedString.
    {"localized", 0, nullptr, Wanted::StringKey},
    {"loc", 0, nullptr, Wanted::StringKey},
    {"menuLocalized", 0, nullptr, Wanted::StringKey},
    {"notificationLocalized", 0, nullptr, Wanted::StringKey},
    {"tabItemLocalized", 0, nullptr, Wanted::StringKey},
    {"sizeHelperText", 0, nullptr, Wanted::StringKey},
    {"windowBarText", 0, nullptr, Wanted::StringKey},
    {"windowTitleText", 0, nullptr, Wanted::StringKey},
    {"joinText", 0, nullptr, Wanted::StringKey},
    {"format", 0, "KXConfTipNotifications.cpp", Wanted::StringKey},
};

std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text with comments blanked out (string and character literals kept).
std::string withoutComments(const std::string& text)
{
    std::string out = text;
    for (size_t i = 0; i < out.size(); ++i) {
        const char c = out[i];
        if (c == '"' || c == '\'') {
            for (++i; i < out.size() && out[i] != c; ++i)
                if (out[i] == '\\')
                    ++i;
        } else if (c == '/' && i + 1 < out.size() && out[i + 1] == '/') {
            for (; i < out.size() && out[i] != '\n'; ++i)
                out[i] = ' ';
        } else if (c == '/' && i + 1 < out.size() && out[i + 1] == '*') {
            const size_t end = out.find("*/", i + 2);
            const size_t stop = end == std::string::npos ? out.size() : end + 2;
            for (; i < stop; ++i)
                if (out[i] != '\n')
                    out[i] = ' ';
            --i;
        }
    }
    return out;
}

// The literal starting at `at` (a '"'), unescaped for the simple escapes
// names use; `at` moves past it.
std::string readLiteral(const std::string& text, size_t& at)
{
    std::string value;
    for (++at; at < text.size() && text[at] != '"'; ++at) {
        if (text[at] == '\\' && at + 1 < text.size()) {
            ++at;
            value += text[at] == 'n' ? '\n' : text[at] == 'r' ? '\r' : text[at] == 't' ? '\t' : text[at];
            continue;
        }
        value += text[at];
    }
    ++at;
    return value;
}

bool isIdentifierChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The arguments of the call whose '(' is at `open`, split at top-level commas.
std::vector<std::string> callArguments(const std::string& text, size_t open)
{
    std::vector<std::string> arguments(1);
    int depth = 0;
    for (size_t i = open; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            const size_t start = i;
            for (++i; i < text.size() && text[i] != c; ++i)
                if (text[i] == '\\')
                    ++i;
            if (depth > 0)
                arguments.back() += text.substr(start, i - start + 1);
            continue;
        }
        if (c == '(' || c == '[' || c == '{') {
            if (depth++ == 0)
                continue;
        } else if (c == ')' || c == ']' || c == '}') {
            if (--depth == 0)
                return arguments;
        } else if (c == ',' && depth == 1) {
            arguments.emplace_back();
            continue;
        }
        arguments.back() += c;
    }
    return {};
}

// Constants defined with a string literal: `kName = "..."`, `kName[] = "..."`
// or `kName{"..."}` in a declaration that says const or constexpr; by file,
// as names are reused in different files' own namespaces.
using Constants = std::map<std::string, std::set<std::string>>;

bool startsKeyword(const std::string& text, size_t at, const char* word, size_t& end)
{
    const size_t length = std::char_traits<char>::length(word);
    if (text.compare(at, length, word) != 0 || (at > 0 && isIdentifierChar(text[at - 1])))
        return false;
    end = at + length;
    return end >= text.size() || !isIdentifierChar(text[end]);
}

// A hand scan rather than a regular expression: the sources are read whole,
// and the library's expressions are slow enough to dominate the test.
Constants stringConstants(const std::string& text)
{
    Constants constants;
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    for (size_t at = text.find("const"); at != std::string::npos; at = text.find("const", at + 1)) {
        size_t end = 0;
        if (!startsKeyword(text, at, "constexpr", end) && !startsKeyword(text, at, "const", end))
            continue;
        // The declaration's name is the last word before its first '=' or '{'.
        const size_t stop = text.find_first_of(";(){}=", end);
        if (stop == std::string::npos || (text[stop] != '=' && text[stop] != '{'))
            continue;
        size_t literal = stop + 1;
        while (literal < text.size() && isSpace(text[literal]))
            ++literal;
        if (literal >= text.size() || text[literal] != '"')
            continue;
        size_t nameEnd = stop;
        while (nameEnd > end && isSpace(text[nameEnd - 1]))
            --nameEnd;
        if (nameEnd > end && text[nameEnd - 1] == ']') {
            --nameEnd;
            while (nameEnd > end && isSpace(text[nameEnd - 1]))
                --nameEnd;
            if (nameEnd == end || text[nameEnd - 1] != '[')
                continue;
            --nameEnd;
            while (nameEnd > end && isSpace(text[nameEnd - 1]))
                --nameEnd;
        }
        size_t nameStart = nameEnd;
        while (nameStart > end && isIdentifierChar(text[nameStart - 1]))
            --nameStart;
        if (nameStart == nameEnd || nameStart == end || std::isdigit(static_cast<unsigned char>(text[nameStart])))
            continue;
        std::string value;
        while (literal < text.size() && text[literal] == '"') {
            value += readLiteral(text, literal);
            while (literal < text.size() && isSpace(text[literal]))
                ++literal;
        }
        constants[text.substr(nameStart, nameEnd - nameStart)].insert(std::move(value));
        at = literal - 1;
    }
    return constants;
}

// The names an argument asks for: its literal (adjacent ones joined), or each
// constant it names (both sides of a choice); none when it is built at run
// time.
std::vector<std::string> namesIn(const std::string& argument, const Constants& local, const Constants& all)
{
    std::vector<std::string> names;
    bool joinsText = false;
    for (size_t i = 0; i < argument.size();) {
        const char c = argument[i];
        if (c == '"') {
            std::string literal;
            while (i < argument.size() && argument[i] == '"') {
                literal += readLiteral(argument, i);
                while (i < argument.size() && std::isspace(static_cast<unsigned char>(argument[i])))
                    ++i;
            }
            names.push_back(literal);
            continue;
        }
        if (c == '+')
            joinsText = true;
        if (isIdentifierChar(c) && (i == 0 || !isIdentifierChar(argument[i - 1]))) {
            size_t end = i;
            while (end < argument.size() && isIdentifierChar(argument[end]))
                ++end;
            const bool member = i > 0 && (argument[i - 1] == '.' || (i > 1 && argument.compare(i - 2, 2, "->") == 0));
            // The file's own (or its header's) definition wins.
            const std::string identifier = argument.substr(i, end - i);
            const std::set<std::string>* values = nullptr;
            if (auto here = local.find(identifier); here != local.end())
                values = &here->second;
            else if (auto anywhere = all.find(identifier); anywhere != all.end())
                values = &anywhere->second;
            if (values && !member)
                names.insert(names.end(), values->begin(), values->end());
            i = end;
            continue;
        }
        ++i;
    }
    if (joinsText)
        return {};
    return names;
}

struct SourceFile {
    fs::path path;
    std::string text;
    Constants constants;
};

struct Request {
    std::string name;
    Wanted wanted;
    std::string where;
};

// The short forms of the localiser a file defines: `NAME(const std::string& p)`,
// `NAME(const char* p)`, `NAME = [..](std::string_view p)` and the like, whose
// body calls localizedString(p, ...) before it closes.
std::set<std::string> localiserWrappers(const std::string& text)
{
    static constexpr std::string_view kCall = "localizedString";
    std::set<std::string> wrappers;
    for (size_t at = text.find(kCall); at != std::string::npos; at = text.find(kCall, at + 1)) {
        size_t open = at + kCall.size();
        while (open < text.size() && std::isspace(static_cast<unsigned char>(text[open])))
            ++open;
        if (open >= text.size() || text[open] != '(')
            continue;
        const std::vector<std::string> arguments = callArguments(text, open);
        if (arguments.empty())
            continue;
        std::string parameter = arguments[0];
        parameter.erase(std::remove_if(parameter.begin(), parameter.end(),
                                       [](char c) { return std::isspace(static_cast<unsigned char>(c)); }),
                        parameter.end());
        if (parameter.empty() || !std::all_of(parameter.begin(), parameter.end(), isIdentifierChar))
            continue;
        // The innermost unclosed '{' before the call opens the wrapper's body.
        int depth = 0;
        size_t body = std::string::npos;
        for (size_t i = at; i-- > 0 && at - i < 800;) {
            if (text[i] == '}')
                ++depth;
            else if (text[i] == '{' && depth-- == 0) {
                body = i;
                break;
            }
        }
        if (body == std::string::npos)
            continue;
        // Its head: `NAME ... (TYPE PARAMETER ...) ... {`.
        const size_t close = text.rfind(')', body);
        const size_t head = close == std::string::npos ? std::string::npos : text.rfind('(', close);
        if (head == std::string::npos || text.find_first_of(";{}", close) < body)
            continue;
        const std::string parameters = text.substr(head + 1, close - head - 1);
        const bool textParameter = parameters.find("std::string") != std::string::npos ||
                                   parameters.find("char") != std::string::npos;
        size_t word = parameters.find(parameter);
        while (word != std::string::npos &&
               ((word > 0 && isIdentifierChar(parameters[word - 1])) ||
                (word + parameter.size() < parameters.size() && isIdentifierChar(parameters[word + parameter.size()]))))
            word = parameters.find(parameter, word + 1);
        if (!textParameter || word == std::string::npos || parameters.find(',') < word)
            continue;
        size_t nameEnd = head;
        while (nameEnd > 0 && std::isspace(static_cast<unsigned char>(text[nameEnd - 1])))
            --nameEnd;
        if (nameEnd > 0 && text[nameEnd - 1] == ']') {
            // A lambda: `NAME = [captures](...)`.
            const size_t captures = text.rfind('[', nameEnd - 1);
            if (captures == std::string::npos)
                continue;
            nameEnd = captures;
            while (nameEnd > 0 && std::isspace(static_cast<unsigned char>(text[nameEnd - 1])))
                --nameEnd;
            if (nameEnd == 0 || text[nameEnd - 1] != '=')
                continue;
            --nameEnd;
            while (nameEnd > 0 && std::isspace(static_cast<unsigned char>(text[nameEnd - 1])))
                --nameEnd;
        }
        size_t nameStart = nameEnd;
        while (nameStart > 0 && isIdentifierChar(text[nameStart - 1]))
            --nameStart;
        const std::string name = text.substr(nameStart, nameEnd - nameStart);
        if (!name.empty() && name != kCall && name != "if" && name != "for" && name != "while" && name != "switch")
            wrappers.insert(name);
    }
    return wrappers;
}

// Every "LN_" literal that is a whole key (not a prefix joined to more text).
void keyLiteralsIn(const SourceFile& file, std::vector<Request>& requests)
{
    const std::string& text = file.text;
    for (size_t at = text.find("\"LN_"); at != std::string::npos; at = text.find("\"LN_", at + 1)) {
        if (at > 0 && (isIdentifierChar(text[at - 1]) || text[at - 1] == '"'))
            continue;  // inside another literal, or a raw string's end
        size_t end = at;
        std::string key = readLiteral(text, end);
        size_t next = end;
        while (next < text.size() && std::isspace(static_cast<unsigned char>(text[next])))
            ++next;
        size_t previous = at;
        while (previous > 0 && std::isspace(static_cast<unsigned char>(text[previous - 1])))
            --previous;
        const bool joined = (next < text.size() && (text[next] == '+' || text[next] == '"')) ||
                            (previous > 0 && text[previous - 1] == '+');
        if (key.size() <= 3 || joined || key.find("...") != std::string::npos)
            continue;
        const size_t line = size_t(std::count(text.begin(), text.begin() + long(at), '\n')) + 1;
        requests.push_back({std::move(key), Wanted::StringKey, file.path.string() + ":" + std::to_string(line)});
        at = end - 1;
    }
}

std::vector<Request> requestsIn(const std::vector<SourceFile>& files)
{
    Constants all;
    std::map<fs::path, const Constants*> byPath;
    for (const SourceFile& file : files) {
        byPath[file.path] = &file.constants;
        for (const auto& [name, values] : file.constants)
            all[name].insert(values.begin(), values.end());
    }
    // A short form of the localiser is found where it is defined and used in
    // that file's folder, where its name means that function.
    std::map<fs::path, std::set<std::string>> wrappersByFolder;
    for (const SourceFile& file : files)
        for (const std::string& name : localiserWrappers(file.text))
            wrappersByFolder[file.path.parent_path()].insert(name);
    std::vector<Request> requests;
    for (const SourceFile& file : files) {
        keyLiteralsIn(file, requests);
        std::vector<Loader> loaders(std::begin(kLoaders), std::end(kLoaders));
        for (const std::string& name : wrappersByFolder[file.path.parent_path()])
            loaders.push_back({name.c_str(), 0, nullptr, Wanted::StringKey});
        const fs::path& path = file.path;
        const std::string& text = file.text;
        Constants local = file.constants;
        if (auto header = byPath.find(fs::path(path).replace_extension(".h")); header != byPath.end())
            local.insert(header->second->begin(), header->second->end());
        for (const Loader& loader : loaders) {
            if (loader.onlyIn && path.filename() != loader.onlyIn)
                continue;
            const std::string call = loader.call;
            for (size_t at = text.find(call); at != std::string::npos; at = text.find(call, at + 1)) {
                if (at > 0 && isIdentifierChar(text[at - 1]))
                    continue;
                size_t open = at + call.size();
                while (open < text.size() && std::isspace(static_cast<unsigned char>(text[open])))
                    ++open;
                if (open >= text.size() || text[open] != '(')
                    continue;
                const std::vector<std::string> arguments = callArguments(text, open);
                if (arguments.size() <= loader.argument)
                    continue;
                const size_t line = size_t(std::count(text.begin(), text.begin() + long(at), '\n')) + 1;
                // A resource asked for with a type of its own ("timezones", "txt").
                std::vector<std::string> types;
                if (loader.wanted == Wanted::ResourceImage && arguments.size() > loader.argument + 1)
                    types = namesIn(arguments[loader.argument + 1], local, all);
                const bool otherType = types.size() == 1 && types.front() != "png";
                for (std::string& name : namesIn(arguments[loader.argument], local, all)) {
                    if (otherType)
                        requests.push_back({name + "." + types.front(), Wanted::ResourceFile,
                                            path.string() + ":" + std::to_string(line)});
                    else
                        requests.push_back({std::move(name), loader.wanted, path.string() + ":" + std::to_string(line)});
                }
            }
        }
    }
    return requests;
}

std::set<std::string> stringTableKeys(const fs::path& table)
{
    ns::Value root;
    std::string error;
    EXPECT_TRUE(ns::json::read(readText(table), root, &error)) << table << ": " << error;
    std::set<std::string> keys;
    for (const auto& [key, value] : root.dictValue())
        keys.insert(key);
    return keys;
}

TEST(ResourceNamesTest, EveryImageAndStringKeyAskedForByNameExists)
{
    const fs::path source(testpaths::sourceDir());
    // The committed pictures and those the build draws from the icon table.
    const std::vector<fs::path> folders{source / "resources" / "images", fs::path(ns::generatedImagesDir())};
    const auto hasImage = [&folders](const std::string& file) {
        return std::any_of(folders.begin(), folders.end(),
                           [&file](const fs::path& folder) { return fs::is_regular_file(folder / file); });
    };
    std::vector<SourceFile> files;
    for (const char* folder : {"pt_ui_module", "conf_ui_module", "kcommonui", "shared"}) {
        for (const auto& entry : fs::recursive_directory_iterator(source / folder)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h"))
                continue;
            std::string text = withoutComments(readText(entry.path()));
            Constants constants = stringConstants(text);
            files.push_back({entry.path().lexically_relative(source), std::move(text), std::move(constants)});
        }
    }
    const std::vector<Request> requests = requestsIn(files);
    const std::set<std::string> keys = stringTableKeys(source / "resources" / "strings" / "en" / "Localizable.json");

    // The scan finds the loaders' calls (a broken scan would pass vacuously).
    EXPECT_GT(requests.size(), 100u);
    std::set<std::string> missing;
    for (const Request& request : requests) {
        bool found = false;
        switch (request.wanted) {
        case Wanted::NamedImage:
            found = hasImage(request.name + ".png") || hasImage(request.name + "@2x.png");
            break;
        case Wanted::ResourceImage:
            found = hasImage(request.name + ".png");
            break;
        case Wanted::ResourceFile:
            found = hasImage(request.name);
            break;
        case Wanted::StringKey:
            found = keys.count(request.name) > 0;
            break;
        }
        if (!found)
            missing.insert((request.wanted == Wanted::StringKey ? "string key \"" : "image \"") + request.name +
                           "\" (" + request.where + ")");
    }
    std::string list;
    for (const std::string& line : missing)
        list += "  " + line + "\n";
    EXPECT_TRUE(missing.empty()) << missing.size() << " missing from resources/:\n" << list;
}

// A picture stands for one meaning: more than two image files with the same
// bytes are a placeholder copied under several names. The icon table draws
// in the build's folder every name it lists, none of which may also be
// committed.
TEST(ResourceNamesTest, NoThreeImagesShareTheirBytesAndTheTableOwnsItsNames)
{
    const fs::path committed = fs::path(testpaths::sourceDir()) / "resources" / "images";
    const fs::path generated(ns::generatedImagesDir());
    std::map<std::string, std::vector<std::string>> byBytes;
    size_t generatedCount = 0;
    for (const fs::path& folder : {committed, generated}) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().extension() != ".png")
                continue;
            byBytes[readText(entry.path())].push_back(entry.path().filename().string());
            if (folder == generated) {
                ++generatedCount;
                EXPECT_FALSE(fs::exists(committed / entry.path().filename()))
                    << entry.path().filename() << " is drawn from the icon table and committed too";
            }
        }
    }
    EXPECT_GT(generatedCount, 100u);
    for (const auto& [bytes, names] : byBytes) {
        std::string list;
        for (const std::string& name : names)
            list += " " + name;
        EXPECT_LE(names.size(), 2u) << "one picture under" << list;
    }
}

} // namespace

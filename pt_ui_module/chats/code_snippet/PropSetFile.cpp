/*
 * Parses property text into an ordered map and answers look-ups, replacing "$(name)" references by
 * other values. LoadPropertyFile hands a file's bytes to ReadProperties, which joins continued
 * lines for ReadLine, which in turn stores assignments or switches conditional blocks.
 * LookupInteger expands through ExpandVariables, innermost reference first, under a budget and a
 * chain of names in progress; ExpandAll instead goes left to right and picks values by file name.
 * Prefix searches rely on the map's order: they start at lower_bound and stop at the first key
 * without the prefix.
 */
#include "chats/code_snippet/PropSetFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

// File-local helpers, in a namespace of their own since unity builds
// join this file with its neighbours.
namespace prop_set_file {
namespace {

bool isLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

// Space, tab, LF, VT, FF, CR: the blanks an assignment's key is trimmed of.
bool isWhiteSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// ASCII only, so the result does not depend on the locale and bytes above 127 must match exactly.
char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    }
    return true;
}

// One file pattern against a file name: the whole name, "*" and a suffix,
// or a prefix and "*".
bool patternMatches(std::string_view pattern, std::string_view fileName)
{
    if (equalIgnoringAsciiCase(pattern, fileName))
        return true;
    // A pattern with a star may be one character longer than the name: "*.cpp" needs at least
    // four. Without this test the suffix subtraction below would wrap around.
    if (pattern.empty() || fileName.size() + 1 < pattern.size())
        return false;
    // Just one star counts, and a leading one comes first: "*a*" asks for a name that ends in the
    // literal "a*". A lone "*" leaves an empty suffix and matches every name.
    if (pattern.front() == '*') {
        const std::string_view suffix = pattern.substr(1);
        return equalIgnoringAsciiCase(suffix, fileName.substr(fileName.size() - suffix.size()));
    }
    if (pattern.back() == '*') {
        const std::string_view prefix = pattern.substr(0, pattern.size() - 1);
        return equalIgnoringAsciiCase(prefix, fileName.substr(0, prefix.size()));
    }
    return false;
}

// The ";" separated patterns of a key, tried in order.
bool anyPatternMatches(std::string_view patterns, std::string_view fileName)
{
    for (;;) {
        const std::size_t semicolon = patterns.find(';');
        // Without a semicolon left, substr takes the whole rest. An empty piece, as after a
        // trailing semicolon, matches only an empty file name.
        if (patternMatches(patterns.substr(0, semicolon), fileName))
            return true;
        if (semicolon == std::string_view::npos)
            return false;
        patterns.remove_prefix(semicolon + 1);
    }
}

// The bytes "escape " puts a backslash before.
bool needsEscape(char c)
{
    // strchr also finds the terminating zero of its list, so a zero byte needs the second test to
    // stay unescaped.
    return std::strchr(" !\"$&'(),:;<=>[\\]^`{|}", c) != nullptr && c != '\0';
}

// Replaces text[start, start + length) by value unless the text would grow
// past the cap; false when it would.
bool replaceWithinCap(std::string& text, std::size_t start, std::size_t length, std::string_view value)
{
    if (text.size() - length + value.size() > PropSetFile::kMaxExpandedLength)
        return false;
    text.replace(start, length, value);
    return true;
}

// Where the search for the first "$(" may resume after a replacement at
// start: nothing before start held one, but a "$" just before it may now
// meet a "(" the value brought.
std::size_t resumeFrom(std::size_t start)
{
    // Example: in "$$(a)" with a holding "(b)", the replacement at 1 leaves "$(b)", whose "$("
    // begins at 0.
    return start == 0 ? 0 : start - 1;
}

} // namespace
} // namespace prop_set_file

// The links are locals of the calls still running, so the walk goes from the innermost reference
// to the outermost.
bool PropSetFile::VarChain::contains(std::string_view candidate) const
{
    for (const VarChain* link = this; link; link = link->next) {
        if (link->name == candidate)
            return true;
    }
    return false;
}

PropSetFile::~PropSetFile() = default;

// Reads blanks, a sign and digits, and ignores what follows: " -12px" gives -12, while "" and
// "abc" give 0. Numbers outside the int range end at INT_MIN or INT_MAX.
int PropSetFile::LeadingInteger(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && prop_set_file::isWhiteSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long magnitude = 0;
    // The magnitude of INT_MIN is one more than INT_MAX, so the limit depends on the sign and
    // needs the wider type.
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        // Capped after each digit, so the next multiplication by ten cannot overflow.
        if (magnitude > limit)
            magnitude = limit;
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

// A negative length means the text runs to its terminating zero; ReadLine passes real lengths
// because its views end inside a longer line. A null value is stored as an empty string, and an
// existing key gets the new value.
void PropSetFile::SetProperty(const char* key, const char* value, std::ptrdiff_t keyLength,
                              std::ptrdiff_t valueLength)
{
    if (!key || key[0] == '\0')
        return;
    const std::size_t keySize = keyLength < 0 ? std::strlen(key) : std::size_t(keyLength);
    std::string stored;
    if (value)
        stored.assign(value, valueLength < 0 ? std::strlen(value) : std::size_t(valueLength));
    properties_.insert_or_assign(std::string(key, keySize), std::move(stored));
}

std::string PropSetFile::LookupProperty(std::string_view key) const
{
    const auto found = properties_.find(key);
    return found == properties_.end() ? std::string() : found->second;
}

// The key opens the chain, so a value that refers back to it finds nothing there. A value that is
// empty after expansion gives defaultValue; one that does not begin with a number gives 0.
int PropSetFile::LookupInteger(std::string_view key, int defaultValue) const
{
    std::string value = LookupProperty(key);
    const VarChain chain{key};
    ExpandVariables(value, kExpansionBudget, &chain);
    if (value.empty())
        return defaultValue;
    return LeadingInteger(value);
}

int PropSetFile::ScaleFactor(int& budget, const VarChain* chain) const
{
    // Read as LookupInteger would, but inside the current expansion: a
    // "scale " call in the factor's own value would otherwise start a fresh
    // look-up of the factor, and so on without end.
    constexpr std::string_view factorKey = "ScaleFactor";
    constexpr int unscaled = 100;
    // The factor is already being worked out further up, so it counts as 100 here and the
    // recursion ends.
    if (chain && chain->contains(factorKey))
        return unscaled;
    std::string value = LookupProperty(factorKey);
    const VarChain link{factorKey, chain};
    // What is left goes back to the caller, so nested scale calls draw on the same budget.
    budget = ExpandVariables(value, budget, &link);
    return value.empty() ? unscaled : LeadingInteger(value);
}

std::string PropSetFile::ReferenceValue(std::string_view name, int& budget, const VarChain* chain) const
{
    // A space in the name marks a function call; a function not listed below gives an empty
    // result.
    if (name.find(' ') == std::string_view::npos)
        return LookupProperty(name);
    // Function results stop growing once past the cap: such a result is
    // never put into a text anyway.
    std::string result;
    if (name.starts_with("escape ")) {
        const std::string raw = LookupProperty(name.substr(7));
        for (const char c : raw) {
            if (result.size() > kMaxExpandedLength)
                break;
            if (prop_set_file::needsEscape(c))
                result += '\\';
            result += c;
        }
        return result;
    }
    if (name.starts_with("star ")) {
        const std::string_view prefix = name.substr(5);
        // Joins the values in key order: with x.a holding 1 and x.b holding 2, "star x." gives
        // "12".
        for (auto it = properties_.lower_bound(prefix);
             it != properties_.end() && it->first.starts_with(prefix) && result.size() <= kMaxExpandedLength; ++it)
            result += it->second;
        return result;
    }
    if (name.starts_with("scale ")) {
        const std::string_view number = name.substr(6);
        const int factor = ScaleFactor(budget, chain);
        // At 100 the text is returned unparsed, so "scale 7px" stays "7px", while a factor of 200
        // gives "14".
        if (factor == 100)
            return std::string(number);
        // Multiplied in the wider type, since two ints can overflow one. A factor of 150 turns 11
        // into 1650 / 100 = 16, cut toward zero.
        return std::to_string(static_cast<long long>(factor) * LeadingInteger(number) / 100);
    }
    return result;
}

// Returns the budget left over, or 0 when it ran out or the text would pass the cap, which makes
// the callers stop too. With a holding 1, "$(b$(a))" becomes "$(b1)" in the first round, and the
// second round looks up b1.
int PropSetFile::ExpandVariables(std::string& text, int budget, const VarChain* chain) const
{
    std::size_t searchFrom = 0;
    while (budget > 0) {
        const std::size_t outer = text.find("$(", searchFrom);
        if (outer == std::string::npos)
            break;
        const std::size_t close = text.find(')', outer + 2);
        if (close == std::string::npos)
            break;
        // Innermost first: the last "$(" before that ")".
        std::size_t start = outer;
        for (std::size_t inner = text.find("$(", start + 2); inner != std::string::npos && inner < close;
             inner = text.find("$(", start + 2))
            start = inner;

        const std::string name = text.substr(start + 2, close - start - 2);
        std::string value;
        // A name that is already being expanded gives an empty value, so a reference cycle ends
        // here.
        if (!(chain && chain->contains(name)))
            value = ReferenceValue(name, budget, chain);
        // A "scale " call may have spent the budget reading its factor.
        if (budget <= 0)
            return 0;
        const VarChain link{name, chain};
        // The value is expanded on its own before it enters the text. This replacement costs one
        // unit, and what the nested call spends is gone for this loop as well.
        budget = ExpandVariables(value, budget - 1, &link);
        if (!prop_set_file::replaceWithinCap(text, start, close - start + 1, value))
            return 0;
        // Resumes at the outer reference, not the inner one just replaced, because its name may
        // only now be complete.
        searchFrom = prop_set_file::resumeFrom(outer);
    }
    return budget;
}

// Treats what follows keyBase in a key as file patterns, or as "$(name)" for a property that holds
// them, and returns the first entry that fits in key order. The pointer leads into the map, so it
// holds only while that entry stays unchanged.
const std::string* PropSetFile::WildcardEntry(std::string_view keyBase, std::string_view fileName,
                                              ReferenceMatches& matches) const
{
    for (auto it = properties_.lower_bound(keyBase); it != properties_.end() && it->first.starts_with(keyBase); ++it) {
        const std::string_view patterns = std::string_view(it->first).substr(keyBase.size());
        bool matched = false;
        const std::size_t close = patterns.starts_with("$(") ? patterns.find(')') : std::string_view::npos;
        if (close != std::string_view::npos) {
            const std::string_view name = patterns.substr(2, close - 2);
            // An answer found once per name can be reused because the callers keep one such map
            // for a single file name.
            if (const auto known = matches.find(name); known != matches.end()) {
                matched = known->second;
            } else {
                std::string referenced = LookupProperty(name);
                const VarChain chain{name};
                ExpandVariables(referenced, kExpansionBudget, &chain);
                matched = prop_set_file::anyPatternMatches(referenced, fileName);
                matches.emplace(name, matched);
            }
        } else {
            matched = prop_set_file::anyPatternMatches(patterns, fileName);
        }
        // A key equal to keyBase has no patterns and fits whatever the file name; it sorts before
        // the longer keys, so it is met first.
        if (matched || it->first.size() == keyBase.size())
            return &it->second;
    }
    return nullptr;
}

// The value comes back as stored, with its references unexpanded.
std::string PropSetFile::LookupWildcard(std::string_view keyBase, std::string_view fileName) const
{
    ReferenceMatches matches;
    const std::string* value = WildcardEntry(keyBase, fileName, matches);
    return value ? *value : std::string();
}

std::string PropSetFile::ExpandAll(std::string_view keyBase, std::string_view fileName) const
{
    // The store does not change during the call, so each name is looked up
    // once: a cycle of references costs its 1000 replacements, not 1000
    // walks with their pattern expansions.
    ReferenceMatches matches;
    std::map<std::string, const std::string*, std::less<>> values;
    const std::string* found = WildcardEntry(keyBase, fileName, matches);
    std::string text = found ? *found : std::string();
    std::size_t searchFrom = 0;
    for (int replaced = 0; replaced < kExpandAllLimit; ++replaced) {
        const std::size_t start = text.find("$(", searchFrom);
        if (start == std::string::npos)
            break;
        const std::size_t close = text.find(')', start + 2);
        if (close == std::string::npos)
            break;
        // A view into text, good only until the replacement below; values keeps its own copy of
        // the name.
        const std::string_view name = std::string_view(text).substr(start + 2, close - start - 2);
        const std::string* value = nullptr;
        // A reference to keyBase itself is replaced by nothing, as is one without an entry. Longer
        // cycles run until kExpandAllLimit or the length cap.
        if (name != keyBase) {
            auto known = values.find(name);
            if (known == values.end())
                known = values.emplace(name, WildcardEntry(name, fileName, matches)).first;
            value = known->second;
        }
        const std::string_view replacement = value ? std::string_view(*value) : std::string_view();
        if (!prop_set_file::replaceWithinCap(text, start, close - start + 1, replacement))
            break;
        searchFrom = prop_set_file::resumeFrom(start);
    }
    return text;
}

// active carries over from line to line. After "if x" with x at 0 or undefined, the indented lines
// that follow are skipped, and the first unindented line switches reading on again.
void PropSetFile::ReadLine(std::string_view line, bool& active)
{
    const bool indented = !line.empty() && (line.front() == ' ' || line.front() == '\t');
    if (!active && !indented)
        active = true;
    if (line.starts_with("module ")) {
        active = true;
        return;
    }
    if (!active)
        return;
    if (line.starts_with("if ")) {
        active = LookupInteger(line.substr(3), 0) != 0;
        return;
    }
    std::size_t first = 0;
    while (first < line.size() && (line[first] == ' ' || line[first] == '\t'))
        ++first;
    if (first < line.size() && line[first] == '#')
        return;
    while (first < line.size() && prop_set_file::isWhiteSpace(line[first]))
        ++first;
    const std::string_view text = line.substr(first);
    if (text.empty())
        return;
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        // A bare word is stored as "1", so a later "if word" holds.
        SetProperty(text.data(), "1", std::ptrdiff_t(text.size()));
        return;
    }
    std::size_t keyEnd = equals;
    // Blanks before the "=" are dropped, those after it stay: "a = b" stores " b" under "a".
    while (keyEnd > 0 && prop_set_file::isWhiteSpace(text[keyEnd - 1]))
        --keyEnd;
    const std::string_view value = text.substr(equals + 1);
    SetProperty(text.data(), value.data(), std::ptrdiff_t(keyEnd), std::ptrdiff_t(value.size()));
}

void PropSetFile::ReadProperties(std::string_view data)
{
    // Left in place, a UTF-8 byte order mark would become part of the first key.
    if (data.size() > 2 && data.starts_with("\xEF\xBB\xBF"))
        data.remove_prefix(3);
    bool active = true;
    // True while the current line has taken no character, or after a backslash that joins lines.
    // Line breaks met in that state are skipped, which drops blank lines and turns "a\" followed
    // by "b" on the next line into "ab".
    bool continuation = true;
    std::string line;
    const std::size_t size = data.size();
    for (std::size_t i = 0; i < size; ++i) {
        const char c = data[i];
        if (prop_set_file::isLineBreak(c)) {
            if (continuation)
                continue;
            if (c == '\r' && i + 1 < size && data[i + 1] == '\n')
                ++i;
            ReadLine(line, active);
            line.clear();
            continuation = true;
            continue;
        }
        if (c == '\\' && i + 1 < size && prop_set_file::isLineBreak(data[i + 1])) {
            // A backslash before an empty line joins nothing: the line
            // ends at the break after it.
            const std::string_view after = data.substr(i + 1, 3);
            const bool beforeEmptyLine = after.starts_with("\r\r") || after.starts_with("\n\n") ||
                                         after == "\r\n\r" || after == "\r\n\n";
            continuation = !beforeEmptyLine;
            continue;
        }
        line += c;
        continuation = false;
    }
    // The last line may have no break after it; data that ended with one leaves nothing to do.
    if (!line.empty() || !continuation)
        ReadLine(line, active);
}

// Parsing begins once the whole file is in memory, so a false result means that no property was
// changed. On success the new assignments join those already stored.
bool PropSetFile::LoadPropertyFile(const std::string& path)
{
    // Not blocking, so that a named pipe in the file's place cannot hold the
    // open; it is refused below like any file that is not a regular one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    std::string data;
    data.resize(std::size_t(info.st_size));
    std::size_t filled = 0;
    while (filled < data.size()) {
        const ssize_t got = ::read(fd, data.data() + filled, data.size() - filled);
        // A signal that interrupts the read is no failure; the same stretch is asked for again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ::close(fd);
            return false;
        }
        if (got == 0)
            break;
        filled += std::size_t(got);
    }
    ::close(fd);
    // The file may have become shorter since its size was taken, so the unfilled rest is cut off.
    data.resize(filled);
    ReadProperties(data);
    return true;
}

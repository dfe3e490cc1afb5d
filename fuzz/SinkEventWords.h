#pragma once
// Arguments for the simulated core's sink events, made from the event's
// usage line ("EVENT VALUE [none|NUMBER|buddy|invitation:SENDER:NUMBER]"),
// so that most calls get past the argument checks and reach the module's
// callback; now and then a word is replaced by one of its own, a count is
// off, or a number is out of its type's range, so the checks are reached
// too. The choices come from a source of small numbers: fuzzed bytes in a
// fuzz target, a random generator in the storm.

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace sinkwords {

// pick(n): a number in [0, n); n > 0.
using Pick = std::function<uint32_t(uint32_t n)>;
// A word of the source's own (raw fuzzed bytes, or a random odd word).
using OwnWord = std::function<std::string()>;

// "name args..." lines into name -> args.
inline std::map<std::string, std::string> usageByEvent(const std::vector<std::string>& lines)
{
    std::map<std::string, std::string> usage;
    for (const auto& line : lines) {
        const size_t space = line.find(' ');
        usage[line.substr(0, space)] = space == std::string::npos ? std::string() : line.substr(space + 1);
    }
    return usage;
}

namespace detail {

// Placeholders that stand for text; every other one is a number (a number
// is also a valid text, so a doubtful one is a number).
inline bool isTextPlaceholder(const std::string& name)
{
    static const std::set<std::string> text = {
        "EMAIL", "PATH", "PATHS", "VERSION", "NOTE", "HOST", "DESCRIPTION", "URL", "MESSAGE", "TOKEN",
        "ACCESS-TOKEN", "REFRESH-TOKEN", "TEXT", "SENDER", "TITLE", "KEY", "NAME", "SESSION", "TARGET-EMAIL",
        "LINK", "MIN-VERSION", "FIRST", "SECOND", "REQUEST-ID", "JID", "GID",
    };
    return text.count(name) != 0;
}

inline bool isPlaceholder(const std::string& part)
{
    if (part.empty())
        return false;
    for (char c : part) {
        if (!(c >= 'A' && c <= 'Z') && c != '-' && c != '.')
            return false;
    }
    return true;
}

inline std::string number(const Pick& pick)
{
    static const char* const edges[] = {"-1", "2147483647", "-2147483648", "4294967295", "65535", "845123456"};
    const uint32_t kind = pick(16);
    if (kind < 12)
        return std::to_string(pick(40));
    if (kind < 15)
        return edges[pick(std::size(edges))];
    return std::to_string(int64_t(pick(1u << 16)) - 32768);
}

inline std::string text(const Pick& pick)
{
    static const char* const texts[] = {"-", "ann@corvane.example", "bob", "/tmp/corvane-fuzz-file",
                                        "https://corvane.example/j/845123456", "5.1.0", "Title", "%@ %d %s",
                                        "\xe2\x80\x8f\xf0\x9f\x98\x80", "a b"};
    return texts[pick(std::size(texts))];
}

// One alternative of a word: "invitation:SENDER:NUMBER", "NUMBER", "mic".
inline std::string fill(const std::string& alternative, const Pick& pick)
{
    std::string word;
    size_t start = 0;
    while (true) {
        const size_t colon = alternative.find(':', start);
        std::string part = alternative.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (part.size() > 3 && part.compare(part.size() - 3, 3, "...") == 0)
            part.resize(part.size() - 3);
        if (!word.empty() || start != 0)
            word += ':';
        if (isPlaceholder(part))
            word += isTextPlaceholder(part) ? text(pick) : number(pick);
        else
            word += part;
        if (colon == std::string::npos)
            return word;
        start = colon + 1;
    }
}

// The non-empty parts between separators.
inline std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

} // namespace detail

// Words for an event with this usage.
inline std::vector<std::string> wordsFor(const std::string& usage, const Pick& pick, const OwnWord& ownWord)
{
    std::vector<std::string> words;
    bool optional = false;
    bool skipping = false;
    for (std::string token : detail::split(usage, ' ')) {
        if (token.front() == '[') {
            optional = true;
            skipping = pick(3) == 0;
            token.erase(0, 1);
        }
        const bool closes = !token.empty() && token.back() == ']';
        if (closes)
            token.pop_back();
        const bool repeated = token.size() > 3 && token.compare(token.size() - 3, 3, "...") == 0;
        if (!(optional && skipping)) {
            const std::vector<std::string> alternatives = detail::split(token, '|');
            const size_t count = repeated ? pick(4) : 1;
            for (size_t i = 0; i < count && !alternatives.empty(); ++i)
                words.push_back(detail::fill(alternatives[pick(uint32_t(alternatives.size()))], pick));
        }
        if (closes)
            optional = skipping = false;
    }
    // Now and then a bad call: a word of the source's own, or one too many
    // or too few.
    switch (pick(24)) {
    case 0:
        if (!words.empty())
            words[pick(uint32_t(words.size()))] = ownWord();
        break;
    case 1:
        words.push_back(ownWord());
        break;
    case 2:
        if (!words.empty())
            words.pop_back();
        break;
    default:
        break;
    }
    return words;
}

} // namespace sinkwords

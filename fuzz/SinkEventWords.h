#pragma once
// Arguments for the simulated core's events, made from the event's usage
// line (SimCore::eventUsage(): "EVENT VALUE [none|NUMBER|buddy|
// invitation:SENDER:NUMBER]", "im-set group GID FIELD=VALUE... (name,
// owner, ...)"), so that most calls get past the argument checks and reach
// the module's callback; now and then a word is replaced by one of its own,
// a count is off, or a number is out of its type's range, so the checks are
// reached too. The choices come from a source of small numbers: fuzzed
// bytes in a fuzz target, a random generator in the storm.
//
// The usage grammar: fixed words as they are, placeholders in capitals
// (VALUE, USER_ID, S-E), [ ] around what may be left out (nesting, inside a
// word too: "message[:FROM:TO]"), | between alternatives of a word, " | "
// between alternatives of the whole line, ... after a word or a group that
// repeats, "X,X..." and "X,..." for a comma-separated list, and a closing
// "(...)" that describes; when it lists names ("(name, owner, members)"),
// those are the names FIELD= and KEY= take.

#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace sinkwords {

// pick(n): a number in [0, n); n > 0.
using Pick = std::function<uint32_t(uint32_t n)>;
// A word of the source's own (raw fuzzed bytes, or a random odd word).
using OwnWord = std::function<std::string()>;

// "name args..." lines into name -> the args of each of its forms.
inline std::map<std::string, std::vector<std::string>> formsByEvent(const std::vector<std::string>& lines)
{
    std::map<std::string, std::vector<std::string>> forms;
    for (const auto& line : lines) {
        const size_t space = line.find(' ');
        forms[line.substr(0, space)].push_back(space == std::string::npos ? std::string() : line.substr(space + 1));
    }
    return forms;
}

namespace detail {

// Placeholders that stand for text; every other one is a number (a number
// is also a valid text, so a doubtful one is a number).
inline bool isTextPlaceholder(const std::string& name)
{
    static const std::set<std::string> text = {
        "EMAIL", "PATH", "PATHS", "VERSION", "NOTE", "HOST", "DESCRIPTION", "URL", "MESSAGE", "TOKEN",
        "ACCESS-TOKEN", "REFRESH-TOKEN", "TEXT", "TITLE", "KEY", "NAME", "TARGET-EMAIL", "LINK", "MIN-VERSION",
        "FIRST", "SECOND", "REQUEST-ID", "TOPIC", "LOCATIONS", "AVATAR", "ADDRESS", "INTERFACE", "SECTION",
        "EXECUTABLE", "COMMAND", "USER_NAME", "DOWNLOAD_URL", "LATEST_VERSION", "ISSUER", "CODE_TEXT",
    };
    return text.count(name) != 0;
}

// Placeholders that name a contact, a group, a conversation, a message or a
// file: never empty, and from a small set, so that later events meet the
// ones earlier events made.
inline bool isIdPlaceholder(const std::string& name)
{
    static const std::set<std::string> ids = {
        "JID", "GID", "SESSION", "SENDER", "MSGID", "PEER", "CALLID", "GUID", "DELETER", "OWNER", "FILE", "WEBID",
        "GIPHYID", "ACTOR", "BY",
    };
    return ids.count(name) != 0;
}

inline bool isPlaceholder(const std::string& part)
{
    if (part.empty() || !(part[0] >= 'A' && part[0] <= 'Z'))
        return false;
    for (char c : part) {
        if (!(c >= 'A' && c <= 'Z') && !(c >= '0' && c <= '9') && c != '-' && c != '_' && c != '.')
            return false;
    }
    return true;
}

inline bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

inline std::string number(const Pick& pick)
{
    static const char* const edges[] = {"-1", "2147483647", "-2147483648", "4294967295", "65535", "845123456"};
    const uint32_t kind = pick(32);
    if (kind < 28)
        return std::to_string(pick(40));
    if (kind < 31)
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

inline std::string id(const Pick& pick)
{
    static const char* const ids[] = {"ann@corvane.example", "bob@corvane.example", "group-7", "845123456",
                                      "msg-12", "%@ %d %s", "\xf0\x9f\x98\x80", "a b"};
    return ids[pick(std::size(ids))];
}

// Sizes and places on a screen, from none to a large screen's.
inline std::string extent(const Pick& pick)
{
    static const char* const extents[] = {"0", "1", "40", "100", "640", "1280", "1440", "2560", "-20"};
    return extents[pick(std::size(extents))];
}

inline std::string zone(const Pick& pick)
{
    static const char* const zones[] = {"Europe/Paris", "America/New_York", "Asia/Kolkata", "UTC", "Mars/Olympus"};
    return zones[pick(std::size(zones))];
}

// A field's value: mostly a flag or a small number, which most fields take,
// sometimes a text.
inline std::string fieldValue(const Pick& pick)
{
    const uint32_t kind = pick(8);
    if (kind < 5)
        return kind < 3 ? "1" : "0";
    return kind < 7 ? number(pick) : text(pick);
}

// The index of the ']' that closes the '[' at open, or npos.
inline size_t closing(const std::string& text, size_t open)
{
    int depth = 0;
    for (size_t i = open; i < text.size(); ++i) {
        if (text[i] == '[')
            ++depth;
        else if (text[i] == ']' && --depth == 0)
            return i;
    }
    return std::string::npos;
}

// The non-empty parts between separators that lie outside brackets.
inline std::vector<std::string> splitOutside(const std::string& text, const std::string& separator)
{
    std::vector<std::string> parts;
    std::string part;
    int depth = 0;
    for (size_t i = 0; i < text.size();) {
        if (depth == 0 && text.compare(i, separator.size(), separator) == 0) {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
            i += separator.size();
            continue;
        }
        depth += text[i] == '[' ? 1 : text[i] == ']' ? -1 : 0;
        part += text[i++];
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

// What a usage's words choose from.
struct Source {
    const Pick& pick;
    std::vector<std::string> fields;  // the names FIELD= and KEY= take
};

// A usage without its closing description; the names the description
// lists, when it is a list of names ("(name, owner, members (JID,...))").
inline std::string withoutDescription(const std::string& usage, std::vector<std::string>& fields)
{
    if (usage.empty() || usage.back() != ')')
        return usage;
    int depth = 0;
    size_t open = std::string::npos;
    for (size_t i = usage.size(); i-- > 0;) {
        if (usage[i] == ')')
            ++depth;
        else if (usage[i] == '(' && --depth == 0) {
            open = i;
            break;
        }
    }
    if (open == std::string::npos || (open > 0 && usage[open - 1] != ' '))
        return usage;
    const std::string description = usage.substr(open + 1, usage.size() - open - 2);
    std::vector<std::string> names;
    bool allNames = true;
    depth = 0;
    std::string item;
    auto takeItem = [&] {
        const size_t start = item.find_first_not_of(' ');
        const std::string trimmed = start == std::string::npos ? std::string() : item.substr(start);
        const size_t space = trimmed.find(' ');
        const std::string name = trimmed.substr(0, space);
        bool plain = !name.empty() && (space == std::string::npos || trimmed.compare(space, 2, " (") == 0);
        for (char c : name)
            plain = plain && ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-');
        allNames = allNames && plain;
        names.push_back(name);
        item.clear();
    };
    for (char c : description) {
        depth += c == '(' ? 1 : c == ')' ? -1 : 0;
        if (c == ',' && depth == 0)
            takeItem();
        else
            item += c;
    }
    takeItem();
    if (allNames && names.size() > 1)
        fields = names;
    return usage.substr(0, open == 0 ? 0 : open - 1);
}

// A placeholder's value; `key` when it names a field (followed by '=').
inline std::string value(const std::string& name, bool key, const Source& source)
{
    if (key && (name == "FIELD" || name == "KEY") && !source.fields.empty())
        return source.fields[source.pick(uint32_t(source.fields.size()))];
    if (name == "FLAG")
        return source.pick(2) ? "1" : "0";
    // A range such as S-E: two numbers.
    if (name.size() == 3 && name[1] == '-')
        return std::to_string(source.pick(40)) + "-" + std::to_string(source.pick(40));
    if (isIdPlaceholder(name))
        return id(source.pick);
    if (name == "WIDTH" || name == "HEIGHT" || name == "X" || name == "Y")
        return extent(source.pick);
    if (name == "ZONE")
        return zone(source.pick);
    return isTextPlaceholder(name) ? text(source.pick) : number(source.pick);
}

inline std::string word(const std::string& usage, const Source& source);

// Fixed parts and placeholders joined by ':', '=', ',' and '/', with
// optional [ ] parts: "invitation:SENDER:NUMBER[:NAME]", "FIELD=VALUE".
inline std::string parts(const std::string& usage, const Source& source)
{
    const Pick& pick = source.pick;
    std::string out;
    size_t i = 0;
    while (i < usage.size()) {
        if (usage[i] == '[') {
            const size_t close = closing(usage, i);
            if (close == std::string::npos)
                return out + usage.substr(i);
            if (pick(3) != 0)
                out += word(usage.substr(i + 1, close - i - 1), source);
            i = close + 1;
            continue;
        }
        const size_t end = usage.find_first_of(":=,/[", i);
        const std::string part = usage.substr(i, end == std::string::npos ? std::string::npos : end - i);
        if (part == "VALUE" && i > 0 && usage[i - 1] == '=')
            out += fieldValue(pick);
        else if (isPlaceholder(part))
            out += value(part, end != std::string::npos && usage[end] == '=', source);
        else
            out += part;
        if (end == std::string::npos)
            break;
        if (usage[end] != '[')
            out += usage[end];
        i = end + (usage[end] == '[' ? 0 : 1);
    }
    return out;
}

// One alternative of a word, with no '|' outside brackets:
// "invitation:SENDER:NUMBER[:NAME]", "FIELD=VALUE", "JID,JID...", "pos=S-E,...".
inline std::string alternative(const std::string& usage, const Source& source)
{
    const Pick& pick = source.pick;
    // Lists: "X,..." and "X,X..." (with a prefix: "SESSION=MSGID,MSGID...").
    std::string prefix, element;
    if (endsWith(usage, ",...")) {
        element = usage.substr(0, usage.size() - 4);
        const size_t equals = element.find('=');
        if (equals != std::string::npos && element.find('[') == std::string::npos) {
            prefix = element.substr(0, equals + 1);
            element.erase(0, equals + 1);
        }
    } else if (endsWith(usage, "...")) {
        const std::string body = usage.substr(0, usage.size() - 3);
        const size_t comma = body.rfind(',');
        if (comma != std::string::npos && endsWith(body.substr(0, comma), body.substr(comma + 1))) {
            element = body.substr(comma + 1);
            prefix = body.substr(0, comma - element.size());
        }
    }
    if (!element.empty()) {
        std::string out = parts(prefix, source);
        const uint32_t count = 1 + pick(3);
        for (uint32_t i = 0; i < count; ++i)
            out += (i ? "," : "") + alternative(element, source);
        return out;
    }
    std::string out = parts(usage, source);
    // "name=" with nothing after it: the field's value.
    if (!usage.empty() && usage.back() == '=')
        out += fieldValue(pick);
    return out;
}

// A word: one of its alternatives.
inline std::string word(const std::string& usage, const Source& source)
{
    const std::vector<std::string> alternatives = splitOutside(usage, "|");
    if (alternatives.empty())
        return std::string();
    return alternative(alternatives[source.pick(uint32_t(alternatives.size()))], source);
}

// The words of a sequence: words and [ ] groups separated by spaces, or
// one of its " | " alternatives.
inline void sequence(const std::string& usage, const Source& source, std::vector<std::string>& words)
{
    const Pick& pick = source.pick;
    const std::vector<std::string> alternatives = splitOutside(usage, " | ");
    if (alternatives.empty())
        return;
    for (const std::string& item : splitOutside(alternatives[pick(uint32_t(alternatives.size()))], " ")) {
        const size_t close = item.front() == '[' ? closing(item, 0) : std::string::npos;
        const std::string after = close == std::string::npos ? std::string() : item.substr(close + 1);
        if (close != std::string::npos && (after.empty() || after == "...")) {
            // A group: left out now and then, else once or, with "...", a few times.
            if (pick(3) == 0)
                continue;
            const uint32_t count = after.empty() ? 1 : 1 + pick(3);
            for (uint32_t i = 0; i < count; ++i)
                sequence(item.substr(1, close - 1), source, words);
            continue;
        }
        // "WORD..." repeats the word; a list ("X,X...", "X,...") is one word.
        const bool list = endsWith(item, ",...") || (endsWith(item, "...") && item.find(',') != std::string::npos);
        if (endsWith(item, "...") && !list) {
            const std::string once = item.substr(0, item.size() - 3);
            const uint32_t count = 1 + pick(3);
            for (uint32_t i = 0; i < count; ++i)
                words.push_back(word(once, source));
            continue;
        }
        words.push_back(word(item, source));
    }
}

} // namespace detail

// Words for an event with this usage (the line without the event's name).
inline std::vector<std::string> wordsFor(const std::string& usage, const Pick& pick, const OwnWord& ownWord)
{
    detail::Source source{pick, {}};
    const std::string body = detail::withoutDescription(usage, source.fields);
    std::vector<std::string> words;
    detail::sequence(body, source, words);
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

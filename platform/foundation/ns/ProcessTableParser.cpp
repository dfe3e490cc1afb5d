/*
 * Turns the bytes of the /proc status, cmdline and environ files into values without opening any
 * file itself. The status reader walks the lines once, passes the fields it uses to the number and
 * name helpers, and gives up at the first malformed one. The word reader splits at NULs, and its
 * words can be handed to environmentValue(). Nothing is kept between calls, and results own their
 * text, so the input may go away afterwards.
 */
#include "ns/ProcessTableParser.h"

#include <charconv>
#include <limits>

namespace ns {

namespace procparse_detail {

// Without a limit, a command line made of bare NULs would cost one string per byte.
constexpr size_t kMaximumWords = 4096;

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The first whitespace-separated field of the value as a number.
template <typename Number>
std::optional<Number> firstNumber(std::string_view value)
{
    value = trimmed(value);
    // A Uid line holds several ids with the real one first, so cutting at the first blank picks
    // that one.
    const size_t end = value.find_first_of(" \t");
    const std::string_view field = value.substr(0, end);
    Number number{};
    auto [ptr, ec] = std::from_chars(field.data(), field.data() + field.size(), number);
    // The whole field must be a number: "12x" stops early, while an empty field, an out-of-range
    // value or a minus sign for an unsigned type is an error.
    if (field.empty() || ec != std::errc() || ptr != field.data() + field.size())
        return std::nullopt;
    return number;
}

// Goes once from left to right, so an escaped backslash followed by n gives a backslash and an n,
// not a newline. Other escapes and a lone last backslash stay as they are.
std::string unescapedName(std::string_view value)
{
    std::string name;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size() && (value[i + 1] == 'n' || value[i + 1] == '\\')) {
            name += value[i + 1] == 'n' ? '\n' : '\\';
            ++i;
            continue;
        }
        name += value[i];
    }
    return name;
}

} // namespace procparse_detail

std::optional<ProcessStatus> parseProcessStatus(std::string_view text)
{
    ProcessStatus status;
    // The flags tell a missing line from a zero value and make the first line of each key win.
    bool haveName = false, havePid = false, haveGroup = false, haveParent = false, haveUid = false;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string_view key = line.substr(0, colon);
        std::string_view value = line.substr(colon + 1);
        if (key == "Name" && !haveName) {
            // Only the tab after the colon separates; spaces belong to the name.
            if (!value.empty() && value.front() == '\t')
                value.remove_prefix(1);
            status.name = procparse_detail::unescapedName(value);
            haveName = true;
        } else if (key == "Pid" && !havePid) {
            const auto pid = procparse_detail::firstNumber<int>(value);
            if (!pid || *pid <= 0)
                return std::nullopt;
            status.processIdentifier = *pid;
            havePid = true;
        } else if (key == "Tgid" && !haveGroup) {
            const auto group = procparse_detail::firstNumber<int>(value);
            if (!group || *group <= 0)
                return std::nullopt;
            status.threadGroupIdentifier = *group;
            haveGroup = true;
        } else if (key == "PPid" && !haveParent) {
            const auto parent = procparse_detail::firstNumber<int>(value);
            // Zero is allowed here, unlike for Pid: Linux reports it for a process without a
            // visible parent, such as the first one.
            if (!parent || *parent < 0)
                return std::nullopt;
            status.parentProcessIdentifier = *parent;
            haveParent = true;
        } else if (key == "Uid" && !haveUid) {
            const auto uid = procparse_detail::firstNumber<uint32_t>(value);
            if (!uid)
                return std::nullopt;
            status.userIdentifier = *uid;
            haveUid = true;
        }
    }
    if (!haveName || !havePid || !haveParent || !haveUid)
        return std::nullopt;
    if (!haveGroup)
        status.threadGroupIdentifier = status.processIdentifier;
    return status;
}

std::vector<std::string> parseProcessCommandLine(std::string_view bytes)
{
    std::vector<std::string> words;
    if (bytes.empty())
        return words;
    // Dropping one NUL keeps the end from adding an empty word: "a\0b\0" gives "a" and "b", while
    // "a\0\0" still gives "a" and "".
    if (bytes.back() == '\0')
        bytes.remove_suffix(1);
    while (words.size() < procparse_detail::kMaximumWords) {
        const size_t end = bytes.find('\0');
        words.emplace_back(bytes.substr(0, end));
        // Tested after the word is stored, so that a lone NUL, by now removed, still gives its one
        // empty word.
        if (end == std::string_view::npos)
            break;
        bytes.remove_prefix(end + 1);
    }
    return words;
}

std::optional<std::string> environmentValue(const std::vector<std::string>& environment, std::string_view name)
{
    if (name.empty())
        return std::nullopt;
    // The size test comes first so that word[name.size()] is a character of the word. Asking for
    // PATH passes over "PATHX=1", and "PATH=" gives an empty value, not none.
    for (const auto& word : environment)
        if (word.size() > name.size() && word.compare(0, name.size(), name) == 0 && word[name.size()] == '=')
            return word.substr(name.size() + 1);
    return std::nullopt;
}

} // namespace ns

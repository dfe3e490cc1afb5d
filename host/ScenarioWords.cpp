/*
 * Splits a scenario line into words, parses words as numbers, paths and ordinals, and quotes a
 * word so that the splitter reads it back unchanged. The number parsers share a digit test that
 * refuses an empty range. Running it before the C conversion functions keeps out forms those
 * accept, such as leading blanks, a plus sign or an exponent.
 */
#include "ScenarioWords.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace host {

namespace {

bool scenarioBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

bool scenarioDigits(const std::string& text, size_t from, size_t to)
{
    if (from >= to)
        return false;
    for (size_t i = from; i < to; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    return true;
}

} // namespace

bool splitScenarioWords(const std::string& line, std::vector<std::string>& words, std::string& error)
{
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && scenarioBlank(line[i]))
            ++i;
        if (i >= line.size())
            break;
        std::string word;
        while (i < line.size() && !scenarioBlank(line[i])) {
            // A quote may open inside a word and joins what touches it: title="Sign In" is one
            // word without its quotes, and a bare pair of quotes makes an empty word.
            if (line[i] != '"') {
                word += line[i++];
                continue;
            }
            const size_t opening = i++;
            bool closed = false;
            while (i < line.size()) {
                const char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                const char next = i < line.size() ? line[i] : '\0';
                // A backslash before any other character stays in the word as written.
                if (c == '\\' && (next == '"' || next == '\\' || next == 't')) {
                    word += next == 't' ? '\t' : next;
                    ++i;
                } else {
                    word += c;
                }
            }
            if (!closed) {
                error = "unterminated quote at column " + std::to_string(opening + 1);
                return false;
            }
        }
        words.push_back(std::move(word));
    }
    return true;
}

std::string quoteScenarioWord(const std::string& word)
{
    // An empty word is quoted as well, since written bare it would vanish when the line is split.
    bool plain = !word.empty();
    for (char c : word)
        plain = plain && !scenarioBlank(c) && c != '"' && c != '\\' && c != '\n';
    if (plain)
        return word;
    std::string quoted = "\"";
    for (char c : word) {
        if (c == '\t') {
            quoted += "\\t";
            continue;
        }
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

bool parseScenarioDecimal(const std::string& text, double& value)
{
    const size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    // A point needs digits on both sides: 0.5 and -3 pass, .5 and 5. do not.
    const size_t point = text.find('.', start);
    const bool ok = point == std::string::npos
                        ? scenarioDigits(text, start, text.size())
                        : scenarioDigits(text, start, point) && scenarioDigits(text, point + 1, text.size());
    if (!ok)
        return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return errno == 0 && end == text.c_str() + text.size() && std::isfinite(value);
}

bool parseScenarioInteger(const std::string& text, int64_t& value)
{
    const size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    if (!scenarioDigits(text, start, text.size()))
        return false;
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    // Digits too large for long long set errno and are refused, leaving value as it was.
    if (errno != 0 || end != text.c_str() + text.size())
        return false;
    value = parsed;
    return true;
}

bool splitScenarioOrdinal(const std::string& word, std::string& name, size_t& nth)
{
    const size_t hash = word.rfind('#');
    // The length test allows up to three digits: in Join#12 the part from the hash on is 3 long
    // and gives Join and 12, while Join#1000 has 5 and is refused. Barring a leading zero keeps
    // nth at 1 or more.
    if (hash == std::string::npos || hash == 0 || hash + 1 >= word.size() || word.size() - hash > 4 ||
        word.find_first_not_of("0123456789", hash + 1) != std::string::npos || word[hash + 1] == '0')
        return false;
    name = word.substr(0, hash);
    nth = std::stoul(word.substr(hash + 1));
    return true;
}

std::vector<std::string> splitScenarioPath(const std::string& path)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('/', start);
        // Empty parts are kept, so a//b gives three parts and an empty path gives one, which lets
        // findScenarioView refuse them.
        parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos)
            return parts;
        start = slash + 1;
    }
}

} // namespace host

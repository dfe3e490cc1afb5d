#pragma once
// Helpers of the code editor's property-store targets. A target's input is
// a header line and then "key=value" lines that go into the store with
// SetProperty (so any bytes, NUL and all, can be a key or a value), mirrored
// in a map that the checks walk; each value is repeated 2^k times (k from the
// input) so that a short input can still reach the expansion's length cap.

#include "chats/code_snippet/PropSetFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace propertyfuzz {

inline void check(bool ok)
{
    if (!ok)
        std::abort();
}

inline std::string_view inputText(const uint8_t* data, size_t size)
{
    return size == 0 ? std::string_view() : std::string_view(reinterpret_cast<const char*>(data), size);
}

// The text before the first separator, and the rest after it (empty when
// there is none).
inline std::pair<std::string_view, std::string_view> cutAt(std::string_view text, char separator)
{
    const size_t at = text.find(separator);
    if (at == std::string_view::npos)
        return {text, std::string_view()};
    return {text.substr(0, at), text.substr(at + 1)};
}

struct FuzzStore {
    PropSetFile store;
    std::map<std::string, std::string> mirror;
};

// The store of the lines after the header, with values repeated
// 2^(repeatChoice % 7) times.
inline FuzzStore storeFromLines(std::string_view lines, uint8_t repeatChoice)
{
    const size_t repeat = size_t(1) << (repeatChoice % 7);
    FuzzStore made;
    while (!lines.empty()) {
        const auto [line, rest] = cutAt(lines, '\n');
        lines = rest;
        const auto [key, once] = cutAt(line, '=');
        std::string value;
        for (size_t i = 0; i < repeat; ++i)
            value.append(once);
        // The empty key is stored from a non-empty text; a key text that
        // starts with NUL stores nothing.
        if (!key.empty() && key.front() == '\0')
            continue;
        const char* keyText = key.empty() ? "=" : key.data();
        made.store.SetProperty(keyText, value.data(), std::ptrdiff_t(key.size()), std::ptrdiff_t(value.size()));
        made.mirror.insert_or_assign(std::string(key), std::move(value));
    }
    check(made.store.Count() == made.mirror.size());
    return made;
}

// A wildcard target's input: a header line of a repeat byte, the key base,
// a tab and the file name, then the store's lines.
struct WildcardInput {
    std::string_view base;
    std::string_view file;
    FuzzStore made;
};

inline WildcardInput wildcardInput(const uint8_t* data, size_t size)
{
    const auto [header, lines] = cutAt(inputText(data, size), '\n');
    const uint8_t repeat = header.size() > 0 ? static_cast<uint8_t>(header[0]) : 0;
    const auto [base, file] = cutAt(header.size() > 0 ? header.substr(1) : header, '\t');
    return {base, file, storeFromLines(lines, repeat)};
}

// A "$(" with a ")" after it: a reference an unfinished expansion left.
inline bool hasCompleteReference(std::string_view text)
{
    const size_t start = text.find("$(");
    return start != std::string_view::npos && text.find(')', start + 2) != std::string_view::npos;
}

// An expansion leaves a text within the cap, or the text it started from
// untouched when that was already longer.
inline bool keptTheCap(const std::string& expanded, const std::string& before)
{
    return expanded.size() <= PropSetFile::kMaxExpandedLength || expanded == before;
}

} // namespace propertyfuzz

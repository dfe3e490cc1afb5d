#pragma once
// Where the caret goes after a formatter has rewritten a field's text:
// behind as many kept characters as stood before it, plus those the edit
// added, counted in UTF-16 units as the field counts its selection.

#include "ns/String.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace kxformat {

inline size_t utf16Units(char32_t c)
{
    return c > 0xFFFF ? 2 : 1;
}

// kept(c) tells the characters the formatter keeps (the others are its own
// separators). 0 when nothing kept stands before the caret.
template <class Kept>
size_t caretAfterKeptCharacters(const std::string& oldFormatted, const std::string& newFormatted, size_t oldLocation,
                                int64_t lengthAdded, Kept kept)
{
    int64_t keptBefore = 0;
    size_t at = 0;
    for (size_t i = 0; i < oldFormatted.size() && at < oldLocation;) {
        const char32_t c = ns::str::decodeUtf8(oldFormatted, i);
        at += utf16Units(c);
        keptBefore += kept(c) ? 1 : 0;
    }
    const int64_t wanted = keptBefore + lengthAdded;
    if (wanted <= 0)
        return 0;
    int64_t seen = 0;
    size_t caret = 0;
    for (size_t i = 0; i < newFormatted.size();) {
        const char32_t c = ns::str::decodeUtf8(newFormatted, i);
        caret += utf16Units(c);
        if (kept(c) && ++seen == wanted)
            return caret;
    }
    return caret;
}

} // namespace kxformat

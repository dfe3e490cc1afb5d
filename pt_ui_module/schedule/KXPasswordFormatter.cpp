#include "schedule/KXPasswordFormatter.h"

#include "utility/KXFormattedCaret.h"

#include "ns/CharacterSet.h"
#include "ns/String.h"
#include "ns/TextBoundary.h"

#include <algorithm>

bool KXPasswordFormatter::isAvailableCharacter(char32_t c)
{
    return c == U'_' || c == U'-' || c == U'@' || c == U'*' || ns::CharacterSet::alphanumerics().contains(c);
}

std::string KXPasswordFormatter::stripNonDigits(const std::string& text)
{
    std::string kept;
    kept.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        // Asked of the field's text at every drawing and sizing: an ASCII
        // byte is its own character, and the only ASCII alphanumerics are
        // the letters and digits.
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            const bool alphanumeric =
                (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
            if (alphanumeric || byte == '_' || byte == '-' || byte == '@' || byte == '*')
                kept.push_back(char(byte));
            ++i;
            continue;
        }
        const char32_t c = ns::str::decodeUtf8(text, i);
        if (isAvailableCharacter(c))
            ns::str::appendUtf8(kept, c);
    }
    return kept;
}

size_t KXPasswordFormatter::formattedNewLocationFromOldFormatted(const std::string& oldFormatted,
                                                                 const std::string& newFormatted, size_t oldLocation,
                                                                 int64_t lengthAdded)
{
    return kxformat::caretAfterKeptCharacters(oldFormatted, newFormatted, oldLocation, lengthAdded,
                                              &isAvailableCharacter);
}

std::optional<std::string> KXPasswordFormatter::stringForObjectValue(const ns::Value& value) const
{
    if (!value.isString() || value.stringValue().empty())
        return std::nullopt;
    return stripNonDigits(value.stringValue());
}

bool KXPasswordFormatter::getObjectValue(ns::Value& value, const std::string& text, std::string*) const
{
    value = ns::Value(stripNonDigits(text));
    return true;
}

bool KXPasswordFormatter::isPartialStringValid(std::string& partialString, ns::Range& proposedSelectedRange,
                                               const std::string& /*originalString*/,
                                               ns::Range /*originalSelectedRange*/, std::string*) const
{
    const size_t proposedLength = ns::str::utf16Length(partialString);
    if (maxLength_ < 0 || proposedLength > size_t(maxLength_))
        return false;
    const std::string formatted = stringForObjectValue(ns::Value(partialString)).value_or(std::string());
    // The caret goes after the kept characters that stood before the
    // proposed caret. Counting what the edit added (as the old-caret rule
    // does) counts dropped characters and the second half of surrogate
    // pairs too, and could leave the caret after the wrong character or
    // inside one; the caret is then put on a character boundary.
    size_t keptBefore = 0;
    size_t units = 0;
    for (size_t i = 0; i < partialString.size() && units < proposedSelectedRange.location;) {
        const char32_t c = ns::str::decodeUtf8(partialString, i);
        units += c > 0xFFFF ? 2 : 1;
        keptBefore += isAvailableCharacter(c) ? 1 : 0;
    }
    size_t caret = 0;
    for (size_t i = 0, seen = 0; i < formatted.size() && seen < keptBefore; ++seen)
        caret += ns::str::decodeUtf8(formatted, i) > 0xFFFF ? 2 : 1;
    const std::u16string formattedUnits = ns::str::toUtf16(formatted);
    if (caret > 0 && caret < formattedUnits.size())
        caret = ns::text_boundary::nextCharacter(formattedUnits,
                                                 ns::text_boundary::previousCharacter(formattedUnits, caret));
    partialString = formatted;
    // The caret is kept inside the text (the selection's length as given).
    const size_t length = ns::str::utf16Length(formatted);
    proposedSelectedRange.location = std::min(caret, length);
    proposedSelectedRange.length = std::min(proposedSelectedRange.length, length - proposedSelectedRange.location);
    return true;
}

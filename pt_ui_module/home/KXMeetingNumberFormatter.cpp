/*
 * Reduces whatever is typed to its digits and regroups them on every edit. isPartialStringValid
 * drives this: it strips and groups the proposed text, then works out where the caret belongs in
 * the new text. Grouping and caret placement share one digit test, so they agree on which
 * characters count.
 */
#include "home/KXMeetingNumberFormatter.h"

#include "utility/KXFormattedCaret.h"

#include "ns/CharacterSet.h"
#include "ns/String.h"

#include <algorithm>
#include <vector>

namespace {

bool isMeetingNumberDigit(char32_t c)
{
    return ns::CharacterSet::decimalDigits().contains(c);
}

} // namespace

std::string KXMeetingNumberFormatter::stripNonDigits(const std::string& text)
{
    std::string digits;
    // The loop has no step of its own: decodeUtf8 moves i past the character it reads.
    for (size_t i = 0; i < text.size();) {
        const char32_t c = ns::str::decodeUtf8(text, i);
        if (isMeetingNumberDigit(c))
            ns::str::appendUtf8(digits, c);
    }
    return digits;
}

// Does not filter, so callers strip first. Five digits give 123-45, seven give 123-456-7 and ten
// give 123-456-7890; the eleventh widens the middle group, 123-4567-8901, and later digits are
// dropped.
std::string KXMeetingNumberFormatter::parseString(const std::string& digits)
{
    // Digits may be of any script: cut by characters, not bytes.
    std::vector<std::string> kept;
    for (size_t i = 0; i < digits.size() && kept.size() < kMaxDigits;) {
        std::string one;
        ns::str::appendUtf8(one, ns::str::decodeUtf8(digits, i));
        kept.push_back(std::move(one));
    }
    auto join = [&](size_t from, size_t to) {
        std::string part;
        for (size_t i = from; i < to && i < kept.size(); ++i)
            part += kept[i];
        return part;
    };
    const size_t n = kept.size();
    if (n <= 3)
        return join(0, n);
    if (n <= 6)
        return join(0, 3) + "-" + join(3, n);
    if (n <= 10)
        return join(0, 3) + "-" + join(3, 6) + "-" + join(6, n);
    return join(0, 3) + "-" + join(3, 7) + "-" + join(7, 11);
}

size_t KXMeetingNumberFormatter::formattedNewLocationFromOldFormatted(const std::string& oldFormatted,
                                                                      const std::string& newFormatted,
                                                                      size_t oldLocation, int64_t lengthAdded)
{
    return kxformat::caretAfterKeptCharacters(oldFormatted, newFormatted, oldLocation, lengthAdded,
                                              &isMeetingNumberDigit);
}

std::optional<std::string> KXMeetingNumberFormatter::stringForObjectValue(const ns::Value& value) const
{
    if (!value.isString() || value.stringValue().empty())
        return std::nullopt;
    return parseString(stripNonDigits(value.stringValue()));
}

// The 11-digit limit is not applied here; only parseString cuts. The error argument is left
// untouched.
bool KXMeetingNumberFormatter::getObjectValue(ns::Value& value, const std::string& text, std::string*) const
{
    value = ns::Value(stripNonDigits(text));
    return true;
}

bool KXMeetingNumberFormatter::isPartialStringValid(std::string& partialString, ns::Range& proposedSelectedRange,
                                                    const std::string& originalString,
                                                    ns::Range originalSelectedRange, std::string*) const
{
    // An emptied field yields no formatted value, which becomes an empty string here.
    const std::string formatted = stringForObjectValue(ns::Value(partialString)).value_or(std::string());
    const size_t proposedLength = ns::str::utf16Length(partialString);
    const size_t originalLength = ns::str::utf16Length(originalString);
    // Typing 4 at the end of "123" moves the caret from 3 to 4, so 1 was added. If the length is
    // unchanged, as when two selected digits are replaced by two others, the selection's length,
    // 2, is taken instead.
    const int64_t lengthAdded =
        proposedLength != originalLength
            ? int64_t(proposedSelectedRange.location) - int64_t(originalSelectedRange.location)
            : int64_t(originalSelectedRange.length);
    const size_t caret =
        formattedNewLocationFromOldFormatted(originalString, formatted, originalSelectedRange.location, lengthAdded);
    partialString = formatted;
    const size_t length = ns::str::utf16Length(formatted);
    proposedSelectedRange.location = std::min(caret, length);
    // The location was clamped to the length just above, so this unsigned subtraction cannot wrap.
    proposedSelectedRange.length = std::min(proposedSelectedRange.length, length - proposedSelectedRange.location);
    return true;
}

/*
 * Cuts text that is too long instead of refusing the edit: isPartialStringValid rewrites the
 * string through stringByLimiting, fits the selection to it and returns true.
 */
#include "KCommonUI/KXMaxLengthFormatter.h"

#include "ns/String.h"
#include "ns/TextBoundary.h"

#include <algorithm>

std::string KXMaxLengthFormatter::stringByLimiting(const std::string& text) const
{
    // This shortcut holds in both counting modes, since a text never has more characters than
    // UTF-16 units.
    if (maximumLength_ == 0 || ns::str::utf16Length(text) <= maximumLength_)
        return text;
    const std::u16string units = ns::str::toUtf16(text);
    size_t cut = 0;
    size_t characters = 0;
    while (cut < units.size()) {
        const size_t next = ns::text_boundary::nextCharacter(units, cut);
        if (next <= cut)
            break;
        // next is also the number of units used so far. With a limit of 5, "abcd" and a two-unit
        // emoji reach 6, so the cut stays at 4; counted as characters they are 5 and all stay.
        const size_t counted = countsCharacters_ ? characters + 1 : next;
        if (counted > maximumLength_)
            break;
        cut = next;
        ++characters;
    }
    return ns::str::fromUtf16(units.substr(0, cut));
}

std::optional<std::string> KXMaxLengthFormatter::stringForObjectValue(const ns::Value& value) const
{
    if (!value.isString())
        return std::nullopt;
    return value.stringValue();
}

bool KXMaxLengthFormatter::getObjectValue(ns::Value& value, const std::string& text, std::string*) const
{
    value = ns::Value(text);
    return true;
}

bool KXMaxLengthFormatter::isPartialStringValid(std::string& partialString, ns::Range& proposedSelectedRange,
                                                const std::string&, ns::Range, std::string*) const
{
    const std::string limited = stringByLimiting(partialString);
    if (limited == partialString)
        return true;
    partialString = limited;
    const size_t length = ns::str::utf16Length(limited);
    // The location is clamped first, so the subtraction below cannot wrap around.
    proposedSelectedRange.location = std::min(proposedSelectedRange.location, length);
    proposedSelectedRange.length = std::min(proposedSelectedRange.length, length - proposedSelectedRange.location);
    return true;
}

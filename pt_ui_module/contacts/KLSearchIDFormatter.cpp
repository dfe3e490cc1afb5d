/*
 * Passes the ID field's text through unchanged in both directions and, in one build, vets edits as
 * they are typed. isPartialStringValid picks by build; isAcceptedIDEdit holds the rule and needs
 * no instance.
 */
#include "contacts/KLSearchIDFormatter.h"

#include "KCommonUI/KLProductBuildMgr.h"

#include "ns/String.h"

std::optional<std::string> KLSearchIDFormatter::stringForObjectValue(const ns::Value& value) const
{
    if (!value.isString())
        return std::nullopt;
    return value.stringValue();
}

bool KLSearchIDFormatter::getObjectValue(ns::Value& value, const std::string& text, std::string*) const
{
    value = ns::Value(text);
    return true;
}

bool KLSearchIDFormatter::isPartialStringValid(std::string& partialString, ns::Range& proposedSelectedRange,
                                               const std::string&, ns::Range originalSelectedRange,
                                               std::string*) const
{
    if (!KLProductBuildMgr::isBuildForBrontel())
        return true;
    return isAcceptedIDEdit(partialString, proposedSelectedRange, originalSelectedRange);
}

bool KLSearchIDFormatter::isAcceptedIDEdit(std::string_view partialString, ns::Range proposedSelectedRange,
                                           ns::Range originalSelectedRange)
{
    // The range positions index UTF-16 units, so the text is converted before its length is
    // compared or its characters read.
    const std::u16string units = ns::str::toUtf16(partialString);
    if (units.size() > kMaxLength)
        return false;
    const size_t start = originalSelectedRange.location;
    const size_t end = proposedSelectedRange.location;
    // Nothing inserted (a deletion, or the caret moved back): only the length counts.
    if (end <= start)
        return true;
    // Keeps units[i] in range below. Typing 5 after 12 gives start 2, end 3 and 3 units, so the
    // loop tests just the 5, not the older characters.
    if (end > units.size())
        return false;
    for (size_t i = start; i < end; ++i) {
        if (units[i] < u'0' || units[i] > u'9')
            return false;
    }
    return true;
}

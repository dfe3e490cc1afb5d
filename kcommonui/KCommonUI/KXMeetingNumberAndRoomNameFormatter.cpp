/*
 * Drops newline characters from an edit while keeping the caret beside the same text, then passes
 * the result to the base class. The length limit comes last so that removed line ends do not use
 * it up.
 */
#include "KCommonUI/KXMeetingNumberAndRoomNameFormatter.h"

#include "ns/CharacterSet.h"
#include "ns/String.h"

#include <algorithm>

bool KXMeetingNumberAndRoomNameFormatter::isPartialStringValid(std::string& partialString,
                                                               ns::Range& proposedSelectedRange,
                                                               const std::string& originalString,
                                                               ns::Range originalSelectedRange,
                                                               std::string* error) const
{
    std::string oneLine;
    size_t caret = 0;
    size_t units = 0;
    // decodeUtf8 moves i past each character. Positions count UTF-16 units, so one above 0xFFFF
    // counts as 2.
    for (size_t i = 0; i < partialString.size();) {
        const char32_t c = ns::str::decodeUtf8(partialString, i);
        const size_t width = c > 0xFFFF ? 2 : 1;
        const bool before = units < proposedSelectedRange.location;
        units += width;
        if (ns::CharacterSet::newline().contains(c))
            continue;
        ns::str::appendUtf8(oneLine, c);
        // For "12\n34" with the caret at 5, four kept units lie before it, so it moves to 4.
        if (before)
            caret += width;
    }
    if (oneLine != partialString) {
        partialString = oneLine;
        proposedSelectedRange.location = caret;
        proposedSelectedRange.length = 0;
    }
    return KXMaxLengthFormatter::isPartialStringValid(partialString, proposedSelectedRange, originalString,
                                                      originalSelectedRange, error);
}

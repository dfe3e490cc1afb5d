#pragma once
// KXMeetingNumberAndRoomNameFormatter: the formatter of a field that takes
// a meeting ID or a personal link name: one line, at most kMaximumLength
// UTF-16 units (cut on character boundaries). Digits, spaces and hyphens
// are kept as typed; the owner reads the ID out of them.

#include "KCommonUI/KXMaxLengthFormatter.h"

class KXMeetingNumberAndRoomNameFormatter : public KXMaxLengthFormatter {
public:
    static constexpr size_t kMaximumLength = 128;

    KXMeetingNumberAndRoomNameFormatter() : KXMaxLengthFormatter(kMaximumLength) {}

    // Line ends vanish, then the length limit applies.
    bool isPartialStringValid(std::string& partialString, ns::Range& proposedSelectedRange,
                              const std::string& originalString, ns::Range originalSelectedRange,
                              std::string* error) const override;
};

#pragma once
// KLSearchIDFormatter: the formatter of the add-contact sheet's user-ID
// field. The object value is the text itself both ways. In the partner
// build a change is accepted only while the text stays within kMaxLength
// UTF-16 units and every character the change inserts (from the start of
// the selection before the edit up to the new insertion point) is a
// decimal digit; a change that inserts nothing, such as a deletion, only
// has to keep the length. Other builds accept every text. Main thread only.

#include "ns/Formatter.h"

#include <cstddef>
#include <string>
#include <string_view>

class KLSearchIDFormatter : public ns::Formatter {
public:
    static constexpr size_t kMaxLength = 11;

    std::optional<std::string> stringForObjectValue(const ns::Value& value) const override;
    bool getObjectValue(ns::Value& value, const std::string& text, std::string* error) const override;
    bool isPartialStringValid(std::string& partialString, ns::Range& proposedSelectedRange,
                              const std::string& originalString, ns::Range originalSelectedRange,
                              std::string* error) const override;

    // The partner build's check, whatever the build: the proposed text's
    // length and the characters the edit inserts.
    static bool isAcceptedIDEdit(std::string_view partialString, ns::Range proposedSelectedRange,
                                 ns::Range originalSelectedRange);
};

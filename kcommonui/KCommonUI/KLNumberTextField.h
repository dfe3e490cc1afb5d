#pragma once
// KLNumberTextField: a text field for a whole number from 0 up to a
// maximum. What the user types is checked change by change: anything that
// is not a digit, or that would make the number larger than the maximum,
// is refused, so the field never holds text that is not such a number
// (the program may still set any text). Owned by its superview; main
// thread only.

#include "ns/TextField.h"

#include <cstdint>

class KLNumberTextField : public ns::TextField {
public:
    explicit KLNumberTextField(ns::Rect frame = {});

    // The largest number the user may type; negative means no maximum.
    int64_t maxValue() const { return maxValue_; }
    void setMaxValue(int64_t maxValue) { maxValue_ = maxValue; }

    // The field editor asks before each change by the user.
    bool textViewShouldChangeTextInRange(ns::TextView* textView, ns::Range range,
                                         const std::string& replacement) override;

private:
    int64_t maxValue_ = -1;
};

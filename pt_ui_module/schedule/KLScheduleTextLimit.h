#pragma once
// The length limit of the schedule pages' text views (the specified
// domains, the third-party audio text, the alternative hosts): a change
// that fits goes through; a typed or pasted insertion past the limit is
// refused; a replacement of a selection that would pass it leaves the
// text cut to the limit instead. A cut ends on a character boundary, so no
// surrogate pair, combining sequence or emoji is split. Every refusal and
// every cut beeps. Lengths count UTF-16 units.

#include "ns/Range.h"

#include <cstddef>
#include <string>

namespace ns {
class TextView;
}

namespace kl_text_limit {

enum class Outcome { Allow, Refuse, Cut };

struct Decision {
    Outcome outcome = Outcome::Allow;
    // With Cut: the whole text the view takes instead of the change.
    std::string text;
};

// What a proposed change of current (range replaced by replacement) comes to.
Decision decide(const std::string& current, ns::Range range, const std::string& replacement, size_t limit);

// Applies the decision to the view (the cut text set, the beep); true when
// the proposed change itself may go on.
bool apply(ns::TextView* view, ns::Range range, const std::string& replacement, size_t limit);

} // namespace kl_text_limit

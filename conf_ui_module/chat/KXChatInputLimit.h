#pragma once
// The meeting chat input's length rule, apart from the input so that it can
// be checked over any edit: the input holds at most 1024 UTF-16 units. An
// insertion that would pass the limit is refused whole; replacing a
// selection keeps the result up to its last whole character (never half a
// surrogate pair, a base without its marks or part of a joined emoji) at or
// below 1024 units.

#include "ns/Range.h"

#include <cstddef>
#include <string>

namespace kx_chat_input_limit {

inline constexpr size_t kMaxUnits = 1024;

enum class Verdict {
    Allow,           // the change may happen as asked
    Refuse,          // nothing of it is kept
    ReplaceWithCut,  // the input's text becomes Decision::text instead
};

struct Decision {
    Verdict verdict = Verdict::Allow;
    std::u16string text;
};

// The length of text cut to the last character boundary at or below limit.
size_t cutLength(const std::u16string& text, size_t limit = kMaxUnits);

// What a change of range (clamped to the text) into replacement does.
Decision decide(const std::u16string& current, ns::Range range, const std::u16string& replacement);

} // namespace kx_chat_input_limit

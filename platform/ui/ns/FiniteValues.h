#pragma once
// Numbers headed for geometry and layout (frames, constraint constants,
// multipliers, priorities, magnification, row heights) are checked where
// they are handed in: a NaN or an infinity is refused there, with a log line
// ("Layout", error) naming the view and the value, and the call changes
// nothing. So nothing non-finite reaches a frame.

#include "ns/Geometry.h"

#include <string>
#include <string_view>

namespace ns {

class View;

// The view's class, and its identifier when it has one: "ns::View 'row'".
std::string viewNameForLog(const View* view);

// True when the value is finite; otherwise logs
// "<view>: refused non-finite <what> <value>" and answers false.
bool acceptFinite(const View* view, std::string_view what, double value);
bool acceptFinite(const View* view, std::string_view what, Rect rect);
// True when the value is finite and above zero (a scale); otherwise logs
// the refusal as acceptFinite does, "non-positive" for zero or below.
bool acceptPositive(const View* view, std::string_view what, double value);

} // namespace ns

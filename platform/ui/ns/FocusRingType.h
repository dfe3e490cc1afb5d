#pragma once
// Whether a view or cell shows the keyboard focus ring, and how. Numeric
// values as on the platform.

namespace ns {

enum class FocusRingType : int { Default = 0, None = 1, Exterior = 2 };

} // namespace ns

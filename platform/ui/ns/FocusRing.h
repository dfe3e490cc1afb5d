#pragma once
// The keyboard focus ring. The key window draws it around its first
// responder, along the shape the view's focus ring mask paints, so a
// rounded or inset mask gives a ring of that shape. A view whose mask
// bounds are empty, or a control whose ring type is None, shows none.
// Main thread only.

#include <vector>

namespace ns {

struct DrawOp;
class View;

namespace FocusRing {

constexpr double kWidth = 3;

// The ring in the view's own coordinates (one group of strokes, in the
// focus indicator colour); empty when the view shows no ring.
std::vector<DrawOp> recordFor(View& view);

} // namespace FocusRing
} // namespace ns

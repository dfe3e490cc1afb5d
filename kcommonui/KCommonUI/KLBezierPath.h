#pragma once
// The framework's path helpers for rounded borders. Stateless; main thread
// only (the paths draw into the current graphics context).
//
// getBezierPath builds the outline of a border of `width` drawn inside
// `rect`: the path runs along the centre of the stroke (the rect inset by
// half the width), so stroking it with its own line width never paints
// outside rect. Corners follow the style; radii are clamped to half the
// inset rect's shorter side, negative ones count as 0. "Top" means the edge
// that shows at the top: maximum y, or minimum y in flipped coordinates.

#include "ns/Geometry.h"
#include "ns/Object.h"

namespace ns {
class BezierPath;
} // namespace ns

namespace kl_path {

enum KLBezierPathStyle : int {
    KLBezierPathStyleSquare = 0,         // square corners
    KLBezierPathStyleRound = 1,          // ends fully round (a capsule), radius ignored
    KLBezierPathStyleRoundedRect = 2,    // every corner rounded by radius
    KLBezierPathStyleTopRounded = 3,     // only the top corners rounded
    KLBezierPathStyleBottomRounded = 4,  // only the bottom corners rounded
};

// Corner bits of bezierPathWithCornerSpecificallyRoundedRect.
namespace KLRectCorner {
constexpr unsigned TopLeft = 1u << 0;
constexpr unsigned TopRight = 1u << 1;
constexpr unsigned BottomLeft = 1u << 2;
constexpr unsigned BottomRight = 1u << 3;
constexpr unsigned All = TopLeft | TopRight | BottomLeft | BottomRight;
} // namespace KLRectCorner

// An unknown style draws square corners. An empty path when the inset rect
// has no area (a width as large as the rect, say).
ns::Ref<ns::BezierPath> getBezierPath(ns::Rect rect, int style, double radius, double width = 1.0,
                                      bool isFlipped = false);
// The path over rect with the corners in the mask rounded by radii (x
// along the width, y along the height) and the others square.
ns::Ref<ns::BezierPath> bezierPathWithCornerSpecificallyRoundedRect(ns::Rect rect, unsigned corners,
                                                                   ns::Size cornerRadii, bool isFlipped = false);

} // namespace kl_path

#pragma once
// Arithmetic on animated values (internal to the animation classes):
// numbers, points, sizes and rects work componentwise, colours
// componentwise in RGB. Values of other kinds, or of two different kinds,
// do not interpolate: the result switches from a to b halfway, and sums
// and differences keep a.

#include "ns/Value.h"

namespace ca {

ns::Value interpolateValues(const ns::Value& a, const ns::Value& b, double fraction);
ns::Value addValues(const ns::Value& a, const ns::Value& b);
ns::Value subtractValues(const ns::Value& a, const ns::Value& b);

} // namespace ca

/*
 * Formats points, sizes and rects as text in braces; a rect nests the other two as {{x, y},
 * {width, height}}.
 */
#include "ns/Geometry.h"

#include "ns/String.h"

namespace ns {

std::string toString(const Point& p)
{
    return "{" + str::fromDouble(p.x) + ", " + str::fromDouble(p.y) + "}";
}

std::string toString(const Size& s)
{
    return "{" + str::fromDouble(s.width) + ", " + str::fromDouble(s.height) + "}";
}

std::string toString(const Rect& r)
{
    return "{" + toString(r.origin) + ", " + toString(r.size) + "}";
}

} // namespace ns

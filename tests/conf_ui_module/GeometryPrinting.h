#pragma once
// Readable geometry in failure messages of the meeting module's tests.

#include "ns/Geometry.h"

#include <ostream>

namespace ns {
inline std::ostream& operator<<(std::ostream& out, const Rect& r)
{
    return out << "(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << ", " << r.size.height << ")";
}
inline std::ostream& operator<<(std::ostream& out, const Size& s)
{
    return out << s.width << " x " << s.height;
}
inline std::ostream& operator<<(std::ostream& out, const Point& p)
{
    return out << "(" << p.x << ", " << p.y << ")";
}
} // namespace ns

#pragma once
// Points, sizes and rects in the frameworks' coordinate conventions: double
// precision, origin at the bottom left unless a view says it is flipped.

#include <string>

namespace ns {

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    Point origin;
    Size size;
    Rect() = default;
    Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}
    Rect(Point o, Size s) : origin(o), size(s) {}
    bool operator==(const Rect&) const = default;
};

inline Point MakePoint(double x, double y) { return {x, y}; }
inline Size MakeSize(double w, double h) { return {w, h}; }
inline Rect MakeRect(double x, double y, double w, double h) { return Rect(x, y, w, h); }

std::string toString(const Point& p);
std::string toString(const Size& s);
std::string toString(const Rect& r);

} // namespace ns

#pragma once
// Points, sizes and rects in the frameworks' coordinate conventions: double
// precision, origin at the bottom left unless a view says it is flipped.
//
// The free functions follow the platform's rect functions exactly, because
// layout code was written against them:
// - a rect is empty when its width or its height is not positive;
// - pointInRect is half-open: the min edges are inside, the max edges are
//   not (so adjacent rects never both claim a point);
// - intersection of disjoint or merely touching rects is the zero rect;
// - union ignores empty rects;
// - integral rounds outward to whole numbers (an empty rect becomes zero).
//
// Some layout code computes in single precision on purpose (its results
// differ from double in the last bits, and truncations then differ by a
// whole point). The Float* types and toFloat* helpers let such a caller say
// so explicitly instead of relying on a compiler's choice.
//
// Cheap to include: no dependency beyond <string>.

#include <string>

namespace ns {

// Point and Size have constructors so that Point(x, y) compiles on every
// compiler, not only those with parenthesised aggregate initialisation.
struct Point {
    double x = 0;
    double y = 0;
    constexpr Point() = default;
    constexpr Point(double px, double py) : x(px), y(py) {}
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;
    constexpr Size() = default;
    constexpr Size(double w, double h) : width(w), height(h) {}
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

// Insets of a box, in the platform's order (top, left, bottom, right).
struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    bool operator==(const EdgeInsets&) const = default;
};

// The edge a rect is divided from; numeric values as on the platform.
enum class RectEdge : int { MinX = 0, MinY = 1, MaxX = 2, MaxY = 3 };

// ---- Accessors -----------------------------------------------------------

inline double minX(const Rect& r) { return r.origin.x; }
inline double minY(const Rect& r) { return r.origin.y; }
inline double maxX(const Rect& r) { return r.origin.x + r.size.width; }
inline double maxY(const Rect& r) { return r.origin.y + r.size.height; }
inline double midX(const Rect& r) { return r.origin.x + r.size.width * 0.5; }
inline double midY(const Rect& r) { return r.origin.y + r.size.height * 0.5; }
inline double width(const Rect& r) { return r.size.width; }
inline double height(const Rect& r) { return r.size.height; }
inline Point center(const Rect& r) { return {midX(r), midY(r)}; }
inline bool isEmpty(const Rect& r) { return !(r.size.width > 0) || !(r.size.height > 0); }

// ---- Derived rects -------------------------------------------------------

// Moves every edge inward by dx and dy (outward when negative). No clamping:
// an over-inset rect gets a negative size, which isEmpty reports.
Rect insetRect(const Rect& r, double dx, double dy);
// Applies insets edge by edge; in unflipped coordinates bottom is minY.
Rect insetRect(const Rect& r, const EdgeInsets& insets);
Rect offsetRect(const Rect& r, double dx, double dy);
// The smallest rect holding both; an empty operand is ignored, and two empty
// operands give the zero rect.
Rect unionRect(const Rect& a, const Rect& b);
// The overlap; the zero rect when the rects are disjoint or only touch.
Rect intersectionRect(const Rect& a, const Rect& b);
// Whole numbers rounded outward (floor of the min edges, ceil of the max
// edges); the zero rect for an empty rect.
Rect integralRect(const Rect& r);
// Negative widths and heights made positive, keeping the covered area.
Rect standardizeRect(const Rect& r);
// Cuts a slice of `amount` off the given edge; the rest goes to remainder.
// The amount is clamped to the rect's extent along that axis.
void divideRect(const Rect& r, Rect* slice, Rect* remainder, double amount, RectEdge edge);

// ---- Tests ---------------------------------------------------------------

// Half-open: minX <= x < maxX and minY <= y < maxY.
bool pointInRect(const Point& p, const Rect& r);
// Whether the mouse is in the rect: the edge nearest the bottom of the screen
// is outside and the upper one inside (minY out, maxY in; in a flipped view,
// maxY out, minY in), matching where a pixel row belongs on screen.
bool mouseInRect(const Point& p, const Rect& r, bool flipped);
// True when b is not empty and lies completely inside a.
bool containsRect(const Rect& a, const Rect& b);
// True when the rects share some area (touching edges do not count).
bool intersectsRect(const Rect& a, const Rect& b);

bool equalPoints(const Point& a, const Point& b, double tolerance = 0);
bool equalSizes(const Size& a, const Size& b, double tolerance = 0);
bool equalRects(const Rect& a, const Rect& b, double tolerance = 0);

// ---- Single precision ----------------------------------------------------

struct FloatPoint {
    float x = 0;
    float y = 0;
    bool operator==(const FloatPoint&) const = default;
};

struct FloatSize {
    float width = 0;
    float height = 0;
    bool operator==(const FloatSize&) const = default;
};

struct FloatRect {
    FloatPoint origin;
    FloatSize size;
    FloatRect() = default;
    FloatRect(float x, float y, float w, float h) : origin{x, y}, size{w, h} {}
    bool operator==(const FloatRect&) const = default;
};

// Rounds to the nearest float and back: what a float variable would hold.
inline double toFloatPrecision(double v) { return double(float(v)); }
inline FloatPoint toFloatPoint(const Point& p) { return {float(p.x), float(p.y)}; }
inline FloatSize toFloatSize(const Size& s) { return {float(s.width), float(s.height)}; }
inline FloatRect toFloatRect(const Rect& r)
{
    return FloatRect(float(r.origin.x), float(r.origin.y), float(r.size.width), float(r.size.height));
}
inline Point toPoint(const FloatPoint& p) { return {p.x, p.y}; }
inline Size toSize(const FloatSize& s) { return {s.width, s.height}; }
inline Rect toRect(const FloatRect& r) { return Rect(r.origin.x, r.origin.y, r.size.width, r.size.height); }

// The same helpers, every step computed in float.
inline float minX(const FloatRect& r) { return r.origin.x; }
inline float minY(const FloatRect& r) { return r.origin.y; }
inline float maxX(const FloatRect& r) { return r.origin.x + r.size.width; }
inline float maxY(const FloatRect& r) { return r.origin.y + r.size.height; }
inline float midX(const FloatRect& r) { return r.origin.x + r.size.width * 0.5f; }
inline float midY(const FloatRect& r) { return r.origin.y + r.size.height * 0.5f; }
inline bool isEmpty(const FloatRect& r) { return !(r.size.width > 0) || !(r.size.height > 0); }
FloatRect insetRect(const FloatRect& r, float dx, float dy);
FloatRect offsetRect(const FloatRect& r, float dx, float dy);
FloatRect integralRect(const FloatRect& r);
bool pointInRect(const FloatPoint& p, const FloatRect& r);

std::string toString(const EdgeInsets& e);
std::string toString(const FloatRect& r);

} // namespace ns

#pragma once
// ns::Range is the design's NSRange: a location and a length, counted in
// UTF-16 units when it describes part of a string. ns::NotFound is the
// location of "no such range", as NSNotFound is. The helpers never overflow:
// a range whose end would pass SIZE_MAX ends at SIZE_MAX.

#include <cstddef>
#include <cstdint>

namespace ns {

inline constexpr size_t NotFound = SIZE_MAX;

struct Range {
    size_t location = 0;
    size_t length = 0;

    constexpr bool operator==(const Range&) const = default;
};

// Result of ordering two values, with the frameworks' numeric values.
enum ComparisonResult : int { OrderedAscending = -1, OrderedSame = 0, OrderedDescending = 1 };

constexpr Range makeRange(size_t location, size_t length) { return Range{location, length}; }

// One past the last location of the range.
constexpr size_t maxRange(Range r)
{
    return r.length > SIZE_MAX - r.location ? SIZE_MAX : r.location + r.length;
}

constexpr bool locationInRange(size_t location, Range r)
{
    return location >= r.location && location - r.location < r.length;
}

// The overlap of two ranges; {0, 0} when they neither overlap nor touch.
constexpr Range intersection(Range a, Range b)
{
    if (maxRange(a) < b.location || maxRange(b) < a.location)
        return Range{};
    const size_t location = a.location > b.location ? a.location : b.location;
    const size_t end = maxRange(a) < maxRange(b) ? maxRange(a) : maxRange(b);
    return Range{location, end - location};
}

// The smallest range that covers both (gaps between them included).
constexpr Range unionRange(Range a, Range b)
{
    const size_t location = a.location < b.location ? a.location : b.location;
    const size_t end = maxRange(a) > maxRange(b) ? maxRange(a) : maxRange(b);
    return Range{location, end - location};
}

} // namespace ns

#pragma once
// ns::Range is the design's NSRange: a location and a length, counted in
// UTF-16 units when it describes part of a string. ns::NotFound is the
// location of "no such range", with NSNotFound's value (the largest signed
// 64-bit integer). The helpers never overflow: a range whose end would pass
// SIZE_MAX ends at SIZE_MAX.

#include <cstddef>
#include <cstdint>
#include <string>

namespace ns {

inline constexpr size_t NotFound = size_t(INT64_MAX);

struct Range {
    size_t location = 0;
    size_t length = 0;

    // One past the last location (saturating).
    constexpr size_t end() const { return length > SIZE_MAX - location ? SIZE_MAX : location + length; }
    // True when index lies in [location, end).
    constexpr bool contains(size_t index) const { return index >= location && index - location < length; }
    constexpr bool operator==(const Range&) const = default;
};

// Result of ordering two values, with the frameworks' numeric values.
enum ComparisonResult : int { OrderedAscending = -1, OrderedSame = 0, OrderedDescending = 1 };

constexpr Range makeRange(size_t location, size_t length) { return Range{location, length}; }
constexpr Range MakeRange(size_t location, size_t length) { return Range{location, length}; }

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

inline std::string toString(const Range& r)
{
    return "{" + std::to_string(r.location) + ", " + std::to_string(r.length) + "}";
}

} // namespace ns

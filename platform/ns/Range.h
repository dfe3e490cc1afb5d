#pragma once
// A run of UTF-16 units (or of any indexed items): location and length, as
// the design's ranges are. NotFound marks "no location".

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace ns {

inline constexpr size_t NotFound = size_t(INT64_MAX);

struct Range {
    size_t location = 0;
    size_t length = 0;

    size_t end() const { return location + length; }
    // True when index lies in [location, end).
    bool contains(size_t index) const { return index >= location && index - location < length; }
    bool operator==(const Range&) const = default;
};

inline Range MakeRange(size_t location, size_t length) { return {location, length}; }
inline size_t maxRange(const Range& r) { return r.end(); }
inline bool locationInRange(size_t index, const Range& r) { return r.contains(index); }

// The overlap; {0, 0} when the ranges do not overlap.
inline Range intersectionRange(const Range& a, const Range& b)
{
    const size_t start = std::max(a.location, b.location);
    const size_t stop = std::min(a.end(), b.end());
    if (stop <= start)
        return {};
    return {start, stop - start};
}

// The smallest range covering both.
inline Range unionRange(const Range& a, const Range& b)
{
    const size_t start = std::min(a.location, b.location);
    return {start, std::max(a.end(), b.end()) - start};
}

inline std::string toString(const Range& r)
{
    return "{" + std::to_string(r.location) + ", " + std::to_string(r.length) + "}";
}

} // namespace ns

#pragma once
// String helpers of the design's NSString: text is UTF-8 in std::string,
// while lengths and ranges count UTF-16 units where the design counts
// characters.

#include <string>

namespace ns::str {

// Shortest decimal text that reads back to the same double ("1", "2.5").
std::string fromDouble(double d);

} // namespace ns::str

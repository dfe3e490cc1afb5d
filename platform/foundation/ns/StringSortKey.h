#pragma once
// Sort keys for the string comparisons of ns/String.h, for sorts of many
// strings: a key is made once per string, where the comparison would fold
// both strings at every step. Defined beside the comparisons they mirror.

#include <string>
#include <string_view>

namespace ns::str {

// A key whose code-unit order (operator<) is caseInsensitiveCompare's order.
std::u16string caseInsensitiveSortKey(std::string_view s);

} // namespace ns::str

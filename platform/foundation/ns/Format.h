#pragma once
// Format strings filled from values, the design's stringWithFormat:.
//
// Conversions: %@ (a value's text: strings as they are, numbers in decimal,
// nil as "(null)", anything else its description), %s and %S (as %@),
// %d %i %D, %u %U %o %O %x %X, %f %F %e %E %g %G %a %A, %c %C, and %%, with
// flags (- + space 0 # '), width, precision, `*` taken from the arguments and
// positional arguments (%2$@, %1$*2$d).
//
// Whatever the format and the arguments, the result is text and never
// undefined behaviour:
// - a missing argument is nil: "(null)" for %@ and %s, 0 for numbers, nothing
//   for %c;
// - any value goes to any conversion through its own conversion (a string to
//   %d is its leading integer, a double to %d is truncated);
// - integers are cut to the width their length modifier names, as the
//   frameworks' 64-bit ABI does (%d and %u read 32 bits, %ld and %lld 64);
// - an unknown conversion (%p, %n, ...) is copied as written and takes no
//   argument;
// - widths and precisions are capped at 1000; for text they count UTF-16
//   units, and a precision never cuts a character in two.

#include "ns/Value.h"

#include <string>
#include <string_view>
#include <utility>

namespace ns::str {

std::string format(std::string_view fmt, const ns::Array& args);

// format() with the arguments listed in place: formatv("%@: %d", name, 3).
template <class... Args>
std::string formatv(std::string_view fmt, Args&&... args)
{
    return format(fmt, ns::Array{ns::Value(std::forward<Args>(args))...});
}

} // namespace ns::str

/*
 * Tests numbers and logs the refused ones, with acceptPositive() and the rect overload both
 * leaning on the double overload of acceptFinite(), so that a non-finite value is worded in one
 * place.
 */
#include "ns/FiniteValues.h"

#include "ns/Log.h"
#include "ns/View.h"

#include <cmath>

namespace ns {

std::string viewNameForLog(const View* view)
{
    if (!view)
        return "nil";
    std::string name = view->className();
    if (!view->identifier().empty())
        name += " '" + view->identifier() + "'";
    return name;
}

bool acceptFinite(const View* view, std::string_view what, double value)
{
    if (std::isfinite(value))
        return true;
    // NaN is asked for first, since it fails value > 0 and would read "-inf".
    std::string text = std::isnan(value) ? "nan" : value > 0 ? "inf" : "-inf";
    Log::write(LogSeverity::Error, "Layout",
               viewNameForLog(view) + ": refused non-finite " + std::string(what) + " " + text);
    return false;
}

bool acceptPositive(const View* view, std::string_view what, double value)
{
    if (!acceptFinite(view, what, value))
        return false;
    if (value > 0)
        return true;
    Log::write(LogSeverity::Error, "Layout",
               viewNameForLog(view) + ": refused non-positive " + std::string(what) + " " + std::to_string(value));
    return false;
}

bool acceptFinite(const View* view, std::string_view what, Rect rect)
{
    const double values[] = {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height};
    for (double v : values) {
        // The first bad number, in the order x, y, width, height, is logged and ends the check:
        // one line per rect.
        if (!std::isfinite(v))
            return acceptFinite(view, what, v);
    }
    return true;
}

} // namespace ns

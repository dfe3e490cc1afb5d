#include "live/X11Desktop.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace live {

namespace {

constexpr double kBaseDpi = 96;
constexpr double kHighestScale = 3;

std::string_view trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Xft.dpi's value; 0 when the resources do not set a usable one.
double resourceDpi(std::string_view resources)
{
    double dpi = 0;
    while (!resources.empty()) {
        const size_t end = resources.find('\n');
        const std::string_view line = resources.substr(0, end);
        resources = end == std::string_view::npos ? std::string_view() : resources.substr(end + 1);
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos || trimmed(line.substr(0, colon)) != "Xft.dpi")
            continue;
        const std::string_view value = trimmed(line.substr(colon + 1));
        double parsed = 0;
        const auto [rest, error] = std::from_chars(value.data(), value.data() + value.size(), parsed);
        // The last setting wins, as in the resource database.
        if (error == std::errc() && rest == value.data() + value.size() && parsed >= 24 && parsed <= 2000)
            dpi = parsed;
    }
    return dpi;
}

} // namespace

double desktopScale(std::string_view resources, int widthPixels, int widthMillimetres)
{
    double scale = 1;
    if (const double dpi = resourceDpi(resources); dpi > 0)
        scale = std::round(dpi / kBaseDpi);
    else if (widthPixels > 0 && widthMillimetres > 0)
        scale = std::floor(double(widthPixels) * 25.4 / double(widthMillimetres) / (2 * kBaseDpi)) >= 1 ? 2 : 1;
    return std::clamp(scale, 1.0, kHighestScale);
}

} // namespace live

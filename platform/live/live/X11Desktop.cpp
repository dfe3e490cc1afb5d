/*
 * Derives the display's scale and the double-click interval from text and bytes the caller has
 * already read, without talking to the X server. Both public functions work on views and keep no
 * state: one walks the resource lines for a DPI before turning to the monitor's size, the other
 * walks a binary XSETTINGS block before turning to the resource lines. Input that does not parse
 * counts as not set.
 */
#include "live/X11Desktop.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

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

// Calls `each` with every line's resource name and value, in order.
template <class Each>
void forEachResource(std::string_view resources, Each each)
{
    while (!resources.empty()) {
        const size_t end = resources.find('\n');
        const std::string_view line = resources.substr(0, end);
        resources = end == std::string_view::npos ? std::string_view() : resources.substr(end + 1);
        if (const size_t colon = line.find(':'); colon != std::string_view::npos)
            each(trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
    }
}

// Xft.dpi's value; 0 when the resources do not set a usable one.
double resourceDpi(std::string_view resources)
{
    double dpi = 0;
    forEachResource(resources, [&dpi](std::string_view name, std::string_view value) {
        if (name != "Xft.dpi")
            return;
        double parsed = 0;
        // The number must fill the whole value and lie from 24 to 2000; a later line that fails
        // this leaves the earlier setting in force.
        const auto [rest, error] = std::from_chars(value.data(), value.data() + value.size(), parsed);
        // The last setting wins, as in the resource database.
        if (error == std::errc() && rest == value.data() + value.size() && parsed >= 24 && parsed <= 2000)
            dpi = parsed;
    });
    return dpi;
}

// A resource's value by its name's last component ("*multiClickTime",
// "XTerm*multiClickTime" and "multiClickTime" alike); the last one wins.
std::string_view resourceValue(std::string_view resources, std::string_view wanted)
{
    std::string_view found;
    forEachResource(resources, [&](std::string_view name, std::string_view value) {
        const size_t last = name.find_last_of("*.");
        if ((last == std::string_view::npos ? name : name.substr(last + 1)) == wanted)
            found = value;
    });
    return found;
}

constexpr double kShortestDoubleClick = 0.05;
constexpr double kLongestDoubleClick = 5;

// Gives 0, meaning no usable interval, outside 0.05 to 5 seconds: 400 becomes 0.4, while 20 gives
// 0.
double doubleClickSeconds(int64_t milliseconds)
{
    const double seconds = double(milliseconds) / 1000;
    return seconds >= kShortestDoubleClick && seconds <= kLongestDoubleClick ? seconds : 0;
}

// Net/DoubleClickTime in an XSETTINGS block; -1 when it has none. The
// block: byte order, 3 unused, serial, count, then each setting: type
// (0 integer, 1 string, 2 colour), unused, name length, the name padded to
// 4, its serial, and the value (an integer; a length and the text padded
// to 4; four 16-bit channels).
int64_t xsettingsDoubleClickTime(std::string_view block)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(block.data());
    const size_t size = block.size();
    if (size < 12 || (bytes[0] != 0 && bytes[0] != 1))
        return -1;
    const bool bigEndian = bytes[0] == 1;
    // The two readers below do not check bounds; each call must follow a check that the bytes are
    // there.
    auto card16 = [&](size_t at) {
        return bigEndian ? uint32_t(bytes[at]) << 8 | bytes[at + 1] : uint32_t(bytes[at + 1]) << 8 | bytes[at];
    };
    auto card32 = [&](size_t at) {
        return bigEndian ? uint32_t(card16(at)) << 16 | card16(at + 2) : uint32_t(card16(at + 2)) << 16 | card16(at);
    };
    // Rounds up to a multiple of 4: the 19 characters of Net/DoubleClickTime take 20 bytes.
    auto padded = [](size_t length) { return (length + 3) & ~size_t(3); };
    const uint32_t count = card32(8);
    size_t at = 12;
    // The count comes from the block and may be too large, but each pass either returns or
    // consumes at least 12 bytes. The checks keep at from passing size, so size - at cannot wrap.
    for (uint32_t i = 0; i < count; ++i) {
        if (size - at < 4)
            return -1;
        const unsigned type = bytes[at];
        const size_t nameLength = card16(at + 2);
        if (size - at - 4 < padded(nameLength) + 4)
            return -1;
        const std::string_view name = block.substr(at + 4, nameLength);
        at += 4 + padded(nameLength) + 4;
        size_t valueSize = 0;
        if (type == 0 || type == 1)
            valueSize = 4;
        else if (type == 2)
            valueSize = 8;
        else
            return -1;
        if (size - at < valueSize)
            return -1;
        // Read as signed, so a negative value sends the caller to the resources just as a missing
        // one does.
        if (type == 0 && name == "Net/DoubleClickTime")
            return int32_t(card32(at));
        if (type == 1) {
            const size_t length = card32(at);
            if (size - at - 4 < padded(length))
                return -1;
            valueSize += padded(length);
        }
        at += valueSize;
    }
    return -1;
}

} // namespace

double desktopDoubleClickInterval(std::string_view xsettings, std::string_view resources)
{
    if (const int64_t milliseconds = xsettingsDoubleClickTime(xsettings); milliseconds >= 0)
        return doubleClickSeconds(milliseconds);
    const std::string_view value = resourceValue(resources, "multiClickTime");
    int64_t milliseconds = 0;
    const auto [rest, error] = std::from_chars(value.data(), value.data() + value.size(), milliseconds);
    // The number must fill the whole value: 400ms gives 0, not 400.
    if (value.empty() || error != std::errc() || rest != value.data() + value.size())
        return 0;
    return doubleClickSeconds(milliseconds);
}

double desktopScale(std::string_view resources, int widthPixels, int widthMillimetres)
{
    double scale = 1;
    // A DPI is rounded to the nearest whole scale: 120 is 1.25 and gives 1, 144 is 1.5 and gives
    // 2. A measured monitor gives at most 2: 3840 pixels over 344 mm are about 283 dots an inch,
    // 1.47 times 192, so 2; 1920 pixels over the same width give 1.
    if (const double dpi = resourceDpi(resources); dpi > 0)
        scale = std::round(dpi / kBaseDpi);
    else if (widthPixels > 0 && widthMillimetres > 0)
        scale = std::floor(double(widthPixels) * 25.4 / double(widthMillimetres) / (2 * kBaseDpi)) >= 1 ? 2 : 1;
    // Raises a rounded 0, as 24 dots an inch gives, to 1 and lowers larger results to 3.
    return std::clamp(scale, 1.0, kHighestScale);
}

} // namespace live

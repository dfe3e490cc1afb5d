#pragma once
// What the desktop asks of the live display beyond the X protocol itself.

#include <string_view>

namespace live {

// The platform's backing scale for the display: the desktop's text and
// interface scale when its resources (the root window's RESOURCE_MANAGER
// text) set Xft.dpi (96 dots an inch being 1), else what the first
// monitor's size says (a panel of 192 dots an inch or more is 2), else 1.
// Whole numbers from 1 to 3, as the platform's screens have.
double desktopScale(std::string_view resources, int widthPixels, int widthMillimetres);

// The desktop's double-click interval in seconds: Net/DoubleClickTime of
// its XSETTINGS (the _XSETTINGS_SETTINGS property its settings manager
// keeps, in milliseconds), else the resources' multiClickTime; 0 when
// neither sets one from 50 ms to 5 s. Malformed settings set nothing.
double desktopDoubleClickInterval(std::string_view xsettings, std::string_view resources);

} // namespace live

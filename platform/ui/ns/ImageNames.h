#pragma once
// Names of the system's own images, which Image::named finds without a
// resource of the application.

namespace ns {

inline constexpr const char* ImageNameStopProgressTemplate = "NSStopProgressTemplate";
inline constexpr const char* ImageNameActionTemplate = "NSActionTemplate";
inline constexpr const char* ImageNameTouchBarCommunicationVideoTemplate = "NSTouchBarCommunicationVideoTemplate";

} // namespace ns

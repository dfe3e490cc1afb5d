#pragma once
// Names of the system's own images, which Image::named finds without a
// resource of the application.

namespace ns {

inline constexpr const char* ImageNameStopProgressTemplate = "NSStopProgressTemplate";
inline constexpr const char* ImageNameActionTemplate = "NSActionTemplate";
inline constexpr const char* ImageNameIconViewTemplate = "NSIconViewTemplate";
// Touch Bar images.
inline constexpr const char* ImageNameTouchBarAudioInputTemplate = "NSTouchBarAudioInputTemplate";
inline constexpr const char* ImageNameTouchBarCommunicationVideoTemplate = "NSTouchBarCommunicationVideoTemplate";
inline constexpr const char* ImageNameTouchBarRecordStopTemplate = "NSTouchBarRecordStopTemplate";
inline constexpr const char* ImageNameTouchBarPauseTemplate = "NSTouchBarPauseTemplate";
inline constexpr const char* ImageNameTouchBarPlayTemplate = "NSTouchBarPlayTemplate";
inline constexpr const char* ImageNameTouchBarEnterFullScreenTemplate = "NSTouchBarEnterFullScreenTemplate";
inline constexpr const char* ImageNameTouchBarExitFullScreenTemplate = "NSTouchBarExitFullScreenTemplate";

} // namespace ns

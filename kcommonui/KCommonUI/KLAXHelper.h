#pragma once
// KLAXHelper: the system's accessibility state as the modules ask it: the
// platform's screen reader (ns::ScreenReader), which the host and tests switch.

class KLAXHelper {
public:
    // Whether the screen reader (VoiceOver) is running.
    static bool isVoiceOverOn();
    static void setVoiceOverOn(bool on);
    // Whether the keyboard reaches every control (full keyboard access).
    static bool isTabToAllControlOptionOn();
};

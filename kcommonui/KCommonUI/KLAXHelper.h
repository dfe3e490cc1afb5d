#pragma once
// KLAXHelper: the system's accessibility state as the modules ask it. The
// host (and tests) report the screen reader's state here; modules only read.

class KLAXHelper {
public:
    // Whether the screen reader (VoiceOver) is running.
    static bool isVoiceOverOn();
    static void setVoiceOverOn(bool on);
};

#pragma once
// KLSpeecher: spoken announcements for screen-reader users. An announcement
// goes to the system's accessibility announcer; this stand-in keeps every
// text announced, in order, so the host can print it and tests can read it.
// An empty text announces nothing. Main thread only.
// The announcement goes to the platform's announcer (heard while the screen
// reader runs) with high priority.

#include <string>
#include <vector>

class KLSpeecher {
public:
    static void speakString(const std::string& text);
    // The same announcement, by the name callers that speak through the
    // system's synthesizer use.
    static void speakStringWithSynthesizer(const std::string& text) { speakString(text); }

    // What was announced since the last reset, oldest first.
    static const std::vector<std::string>& spokenStrings();
    static void resetForTesting();
};

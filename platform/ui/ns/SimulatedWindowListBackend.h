#pragma once
// ns::SimulatedWindowListBackend: other applications' windows and the
// screen-recording permission, scripted by tests, the simulated core and
// the demo. Window numbers it hands out start high so they never meet this
// process's own. Main thread.

#include "ns/WindowListBackend.h"

namespace ns {

class SimulatedWindowListBackend : public WindowListBackend {
public:
    std::vector<WindowListEntry> otherWindows() const override { return windows_; }
    bool screenCaptureAccess() const override { return access_; }
    bool requestScreenCaptureAccess() override;

    // --- Scripting -----------------------------------------------------------

    // Puts the window in front of the other applications' windows and
    // returns its new number (the entry's number is ignored).
    uint32_t openWindow(WindowListEntry entry);
    // False when the window is not there.
    bool moveWindow(uint32_t number, Rect bounds);
    bool setOnScreen(uint32_t number, bool onScreen);
    // Clamped to 0...1; false when the window is not there.
    bool setAlpha(uint32_t number, double alpha);
    bool closeWindow(uint32_t number);
    // The permission as the system's settings hold it.
    void setScreenCaptureAccess(bool allowed) { access_ = allowed; }
    int promptsShown() const { return prompts_; }

private:
    WindowListEntry* find(uint32_t number);

    std::vector<WindowListEntry> windows_;
    uint32_t nextNumber_ = 100000;
    bool access_ = false;
    bool asked_ = false;
    int prompts_ = 0;
};

} // namespace ns

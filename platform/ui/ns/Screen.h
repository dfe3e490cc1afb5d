#pragma once
// Screens in the platform's global coordinates: the origin is the bottom
// left of the first screen (the one with the menu bar), y grows upwards.
// Tests and the host describe the displays with configure(); the default is
// one 1440 x 900 screen with a 25-point menu bar.
//
// The menu bar: a screen's menu bar height is the room its description
// leaves above the visible frame. It shows on the first screen, and on
// every screen when screens have separate spaces, unless the application
// hides it (Menu::setMenuBarVisible) or a full-screen window of the
// application covers that screen.

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <string>
#include <vector>

namespace ns {

struct ScreenDescription {
    Rect frame;
    Rect visibleFrame;  // frame minus menu bar and dock
    double backingScaleFactor = 1.0;
    std::string name;
};

extern const char* const ApplicationDidChangeScreenParametersNotification;

class Screen : public Object {
public:
    explicit Screen(ScreenDescription description, uint32_t number)
        : d_(std::move(description)), number_(number)
    {
    }

    // All screens, the menu-bar screen first.
    static std::vector<Ref<Screen>> screens();
    // The screen of the key window, else the first screen; null when there
    // are no screens.
    static Ref<Screen> mainScreen();
    // Replaces the screen list and posts the screen-parameters notification.
    static void configure(const std::vector<ScreenDescription>& screens);
    static void resetForTesting();
    // Each screen has its own spaces (and so its own full-screen space);
    // YES unless a test or the host says otherwise.
    static bool screensHaveSeparateSpaces();
    static void setScreensHaveSeparateSpaces(bool separate);

    Rect frame() const { return d_.frame; }
    Rect visibleFrame() const { return d_.visibleFrame; }
    double backingScaleFactor() const { return d_.backingScaleFactor; }
    const std::string& localizedName() const { return d_.name; }
    // The display number ("NSScreenNumber" of the device description).
    uint32_t screenNumber() const { return number_; }

    // ---- Menu bar ----
    // The height of this screen's menu bar where it has one (0 otherwise).
    double menuBarHeight() const;
    // Whether the menu bar shows on this screen now (see the class comment);
    // height receives its height then, else 0.
    bool isMenuBarVisible(double* height = nullptr) const;

private:
    ScreenDescription d_;
    uint32_t number_;
};

} // namespace ns
